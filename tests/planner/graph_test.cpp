#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <stdexcept>

#include "planner/stratification/graph.hpp"
#include "planner/stratification/stratification_messages.hpp"

using namespace orvane;

namespace {

using Levels = std::vector<std::vector<std::string>>;

Graph graphOf(const std::vector<std::pair<std::string, std::string>>& edges, bool overwrite = false) {
    Graph graph(overwrite);
    for (const auto& [from, to] : edges) {
        graph.addEdge(from, to, 1);
    }
    return graph;
}

} // namespace

TEST(GraphTest, VerticesAreNumberedByFirstAppearance) {
    Graph graph(false);
    EXPECT_TRUE(graph.calculateStrongComponent().empty());
    EXPECT_TRUE(graph.calculateTopologicalSort().empty());
    graph.addEdge("p", "q", 1);
    EXPECT_EQ(graph.getValue(0), "p");
    EXPECT_EQ(graph.getValue(1), "q");
    graph.addEdge("q", "p", 1);
    EXPECT_EQ(graph.getNumVertices(), 2);
    EXPECT_EQ(graph.getNumEdges(), 2);
    EXPECT_EQ(graph.addVertex("q"), 1u);

    graph.removeEdge("x", "y");
    EXPECT_EQ(graph.getNumVertices(), 4);
    EXPECT_EQ(graph.getNumEdges(), 2);
    EXPECT_FALSE(graph.haveIncomingEdges(graph.addVertex("x")));
    graph.removeEdge(1, 0);
    EXPECT_FALSE(graph.haveIncomingEdges(0));
    EXPECT_TRUE(graph.haveIncomingEdges(1));
}

TEST(GraphTest, OverwriteDecidesWhichValueOfARepeatedEdgeStays) {
    for (bool overwrite : {false, true}) {
        Graph graph(overwrite);
        graph.addEdge("p", "q", 1);
        graph.addEdge("p", "q", -1);
        EXPECT_EQ(graph.getEdges()[0].at(1), overwrite ? -1 : 1);
        EXPECT_EQ(graph.getNumEdges(), 1);
    }
}

TEST(GraphTest, ComponentsAndLevels) {
    Graph cycle = graphOf({{"p", "q"}, {"q", "p"}, {"q", "r"}});
    EXPECT_EQ(cycle.calculateStrongComponent(), (Levels{{"r"}, {"q", "p"}}));
    EXPECT_THROW(cycle.calculateTopologicalSort(), std::runtime_error);

    Graph loop = graphOf({{"p", "p"}});
    EXPECT_EQ(loop.calculateStrongComponent(), (Levels{{"p"}}));
    try {
        loop.kahn();
        FAIL() << "a self-loop is a cycle";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), planner_messages::GRAPH_CYCLE);
    }

    Graph diamond = graphOf({{"p", "q"}, {"p", "r"}, {"q", "s"}, {"r", "s"}});
    EXPECT_EQ(diamond.calculateTopologicalSort(), (Levels{{"p"}, {"q", "r"}, {"s"}}));
    // Levels follow the longest path: t waits for s although p reaches it directly.
    diamond.addEdge("p", "t", 1);
    diamond.addEdge("s", "t", 1);
    EXPECT_EQ(diamond.calculateTopologicalSort(), (Levels{{"p"}, {"q", "r"}, {"s"}, {"t"}}));
}

TEST(GraphTest, DotTextColoursNegativeEdgesRed) {
    Graph graph(false);
    graph.addEdge("p", "q", -1);
    EXPECT_EQ(graph.getDotFormat("g"), "digraph g{\n\t\"p\"->\"q\" [color=red];\n}\n");
    graph.addEdge("q", "q", 0);
    EXPECT_EQ(graph.getDotFormat("g"),
              "digraph g{\n\t\"p\"->\"q\" [color=red];\n\t\"q\"->\"q\" [color=blue];\n}\n");
}

// A long dependency chain must not exhaust the call stack.
TEST(GraphTest, LongCycleIsOneComponent) {
    Graph graph(false);
    const int length = 100000;
    for (int i = 0; i < length; i++) {
        graph.addEdge(std::to_string(i), std::to_string((i + 1) % length), 1);
    }
    auto components = graph.calculateStrongComponent();
    ASSERT_EQ(components.size(), 1u);
    EXPECT_EQ(components[0].size(), static_cast<size_t>(length));
    EXPECT_EQ(components[0].back(), "0");
}

// Components against mutual reachability, and levels against longest paths, on random graphs.
TEST(GraphTest, RandomGraphsAgreeWithReachability) {
    const uint32 seed = 7031;
    std::mt19937 random(seed);
    for (int round = 0; round < 300; round++) {
        const int n = 1 + static_cast<int>(random() % 8);
        const bool acyclic = round % 2 == 0;
        Graph graph(false);
        std::vector<std::vector<bool>> reaches(n, std::vector<bool>(n, false));
        for (int v = 0; v < n; v++) {
            graph.addVertex(std::to_string(v));
            reaches[v][v] = true;
        }
        for (int e = static_cast<int>(random() % (2 * n)); e > 0; e--) {
            int from = static_cast<int>(random() % n);
            int to = static_cast<int>(random() % n);
            if (acyclic && from >= to) {
                continue;
            }
            graph.addEdge(std::to_string(from), std::to_string(to), 1);
            reaches[from][to] = true;
        }
        std::vector<std::vector<bool>> edge = reaches;
        for (int k = 0; k < n; k++) {
            for (int i = 0; i < n; i++) {
                for (int j = 0; j < n; j++) {
                    reaches[i][j] = reaches[i][j] || (reaches[i][k] && reaches[k][j]);
                }
            }
        }

        std::vector<int> componentOf(n, -1);
        auto components = graph.calculateStrongComponent();
        for (size_t k = 0; k < components.size(); k++) {
            for (const auto& name : components[k]) {
                componentOf[std::stoi(name)] = static_cast<int>(k);
            }
        }
        for (int i = 0; i < n; i++) {
            ASSERT_NE(componentOf[i], -1) << "seed " << seed << " round " << round;
            for (int j = 0; j < n; j++) {
                const bool together = reaches[i][j] && reaches[j][i];
                EXPECT_EQ(componentOf[i] == componentOf[j], together) << "seed " << seed << " round " << round;
                // A component comes after every component it reaches.
                if (reaches[i][j] && !together) {
                    EXPECT_GT(componentOf[i], componentOf[j]) << "seed " << seed << " round " << round;
                }
            }
        }

        if (!acyclic) {
            continue;
        }
        std::vector<int> longest(n, 0);
        for (int j = 0; j < n; j++) {
            for (int i = 0; i < j; i++) {
                if (edge[i][j]) {
                    longest[j] = std::max(longest[j], longest[i] + 1);
                }
            }
        }
        auto levels = graph.kahn();
        for (size_t level = 0; level < levels.size(); level++) {
            for (uint64 vertex : levels[level]) {
                EXPECT_EQ(longest[vertex], static_cast<int>(level)) << "seed " << seed << " round " << round;
            }
        }
    }
}
