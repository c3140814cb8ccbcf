#pragma once

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/numeric_types.hpp"

namespace orvane {

// A small directed graph over named vertices whose edges carry a signed value. Vertices are
// numbered densely in order of first appearance and never removed; there is at most one edge
// per ordered pair, self-loops included. Out-edges are visited in ascending target number.
class Graph {
public:
    explicit Graph(bool overwrite) : overwrite_(overwrite) {}

    // The number of the name, which is added when it is new.
    uint64 addVertex(const std::string& name);
    // Adds both vertices (from first); an existing edge takes the value only when the graph
    // overwrites.
    void addEdge(const std::string& from, const std::string& to, int64 value);
    // Registers names not yet present, like addVertex.
    void removeEdge(const std::string& from, const std::string& to);
    void removeEdge(uint64 from, uint64 to);

    const std::vector<std::map<uint64, int64>>& getEdges() const { return edges_; }
    const std::string& getValue(uint64 vertex) const { return vertexNames_[vertex]; }
    int32 getNumVertices() const { return static_cast<int32>(vertexCount_); }
    int32 getNumEdges() const;
    // Whether any vertex, the vertex itself included, has an edge to it.
    bool haveIncomingEdges(uint64 vertex) const;
    // Graphviz text: negative edges red, the others blue.
    std::string getDotFormat(const std::string& name) const;

    // Strongly connected components, each after every component it reaches; within one, the
    // root comes last.
    std::vector<std::vector<std::string>> calculateStrongComponent() const;
    // Topological levels by vertex name; raises std::runtime_error on a cycle.
    std::vector<std::vector<std::string>> calculateTopologicalSort() const;
    std::vector<std::vector<std::string>> tarjan() const;
    // Each level holds the vertices whose longest incoming path has one length.
    std::vector<std::vector<uint64>> kahn() const;

private:
    uint64 vertexCount_ = 0;
    std::unordered_map<std::string, uint64> vertexIndex_;
    std::vector<std::string> vertexNames_;
    std::vector<std::map<uint64, int64>> edges_;
    bool overwrite_;
};

} // namespace orvane
