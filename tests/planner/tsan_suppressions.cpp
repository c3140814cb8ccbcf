// ThreadSanitizer cannot see the memory fences with which the lock-free task queue hands its
// elements from the scheduler to a worker, so it reports the reuse of a queue slot as a race
// between the producer's write and a consumer's earlier move out. The sanitizer asks the
// program for default suppressions through this hook; only reports passing through the
// queue's own code are silenced.
extern "C" const char* __tsan_default_suppressions() { return "race:moodycamel::ConcurrentQueue\n"; }
