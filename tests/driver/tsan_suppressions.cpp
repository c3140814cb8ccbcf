// ThreadSanitizer cannot see the memory fences with which the lock-free eviction queue hands
// its elements from one thread to another, so it reports every node that moves through the
// queue as a race. The sanitizer asks the program for default suppressions through this hook;
// only reports passing through the queue's own code are silenced.
extern "C" const char* __tsan_default_suppressions() {
    return "race:moodycamel::ConcurrentQueue\n";
}
