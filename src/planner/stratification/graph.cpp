#include "planner/stratification/graph.hpp"

#include <algorithm>
#include <deque>
#include <stdexcept>

#include "planner/stratification/stratification_messages.hpp"

namespace orvane {

uint64 Graph::addVertex(const std::string& name) {
    auto found = vertexIndex_.find(name);
    if (found != vertexIndex_.end()) {
        return found->second;
    }
    uint64 vertex = vertexCount_++;
    vertexIndex_.emplace(name, vertex);
    vertexNames_.push_back(name);
    edges_.emplace_back();
    return vertex;
}

void Graph::addEdge(const std::string& from, const std::string& to, int64 value) {
    uint64 source = addVertex(from);
    uint64 target = addVertex(to);
    auto [edge, inserted] = edges_[source].emplace(target, value);
    if (!inserted && overwrite_) {
        edge->second = value;
    }
}

void Graph::removeEdge(const std::string& from, const std::string& to) {
    uint64 source = addVertex(from);
    uint64 target = addVertex(to);
    removeEdge(source, target);
}

void Graph::removeEdge(uint64 from, uint64 to) {
    edges_[from].erase(to);
}

int32 Graph::getNumEdges() const {
    uint64 count = 0;
    for (const auto& out : edges_) {
        count += out.size();
    }
    return static_cast<int32>(count);
}

bool Graph::haveIncomingEdges(uint64 vertex) const {
    for (const auto& out : edges_) {
        if (out.count(vertex) != 0) {
            return true;
        }
    }
    return false;
}

std::string Graph::getDotFormat(const std::string& name) const {
    std::string text = "digraph " + name + "{\n";
    for (uint64 source = 0; source < vertexCount_; source++) {
        for (const auto& [target, value] : edges_[source]) {
            text += "\t\"" + vertexNames_[source] + "\"->\"" + vertexNames_[target] + "\" [color=";
            text += value < 0 ? "red" : "blue";
            text += "];\n";
        }
    }
    return text + "}\n";
}

std::vector<std::vector<std::string>> Graph::calculateStrongComponent() const {
    return tarjan();
}

std::vector<std::vector<std::string>> Graph::calculateTopologicalSort() const {
    std::vector<std::vector<std::string>> levels;
    for (const auto& level : kahn()) {
        auto& names = levels.emplace_back();
        for (uint64 vertex : level) {
            names.push_back(vertexNames_[vertex]);
        }
    }
    return levels;
}

// Tarjan's algorithm with an explicit stack of visits in place of recursion, so a long chain
// of dependencies cannot exhaust the call stack; it visits exactly as the recursive form does.
std::vector<std::vector<std::string>> Graph::tarjan() const {
    constexpr int64 UNDISCOVERED = -1;
    std::vector<int64> discovery(vertexCount_, UNDISCOVERED);
    std::vector<int64> lowLink(vertexCount_, UNDISCOVERED);
    std::vector<bool> onStack(vertexCount_, false);
    std::deque<uint64> stack;
    int64 counter = 0;
    std::vector<std::vector<std::string>> components;

    struct Visit {
        uint64 vertex;
        std::map<uint64, int64>::const_iterator next;
    };
    std::vector<Visit> visits;
    auto discover = [&](uint64 vertex) {
        discovery[vertex] = lowLink[vertex] = counter++;
        stack.push_back(vertex);
        onStack[vertex] = true;
        visits.push_back({vertex, edges_[vertex].begin()});
    };

    for (uint64 root = 0; root < vertexCount_; root++) {
        if (discovery[root] != UNDISCOVERED) {
            continue;
        }
        discover(root);
        while (!visits.empty()) {
            Visit& visit = visits.back();
            uint64 v = visit.vertex;
            if (visit.next != edges_[v].end()) {
                uint64 w = (visit.next++)->first;
                if (discovery[w] == UNDISCOVERED) {
                    discover(w);
                } else if (onStack[w]) {
                    lowLink[v] = std::min(lowLink[v], discovery[w]);
                }
                continue;
            }
            if (lowLink[v] == discovery[v]) {
                auto& component = components.emplace_back();
                uint64 member;
                do {
                    member = stack.back();
                    stack.pop_back();
                    onStack[member] = false;
                    component.push_back(vertexNames_[member]);
                } while (member != v);
            }
            visits.pop_back();
            if (!visits.empty()) {
                uint64 parent = visits.back().vertex;
                lowLink[parent] = std::min(lowLink[parent], lowLink[v]);
            }
        }
    }
    return components;
}

std::vector<std::vector<uint64>> Graph::kahn() const {
    std::vector<uint64> inDegree(vertexCount_, 0);
    for (const auto& out : edges_) {
        for (const auto& [target, value] : out) {
            inDegree[target]++;
        }
    }
    std::deque<uint64> queue;
    for (uint64 vertex = 0; vertex < vertexCount_; vertex++) {
        if (inDegree[vertex] == 0) {
            queue.push_back(vertex);
        }
    }
    std::vector<std::vector<uint64>> levels;
    uint64 sorted = 0;
    while (!queue.empty()) {
        std::vector<uint64> level(queue.begin(), queue.end());
        queue.clear();
        for (uint64 vertex : level) {
            for (const auto& [target, value] : edges_[vertex]) {
                if (--inDegree[target] == 0) {
                    queue.push_back(target);
                }
            }
        }
        sorted += level.size();
        levels.push_back(std::move(level));
    }
    if (sorted != vertexCount_) {
        throw std::runtime_error(planner_messages::GRAPH_CYCLE);
    }
    return levels;
}

} // namespace orvane
