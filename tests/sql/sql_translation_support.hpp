#pragma once

#include <fstream>
#include <memory>
#include <string>

#include "core/exception.hpp"
#include "engine/facade/orvane_db.hpp"
#include "engine/catalog/schema.hpp"
#include "scratch_directory.hpp"

namespace orvane::sql::testing {

// An engine whose schema holds p/3, q/2, r/1 and r/2 (so FROM r is ambiguous) and s/3, and a
// scratch folder with the CSV tables a.csv (ID, N), b.csv (ID, V) and w.csv (C, D, E). Queries
// name the folder as DIR.
class TranslationFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine = std::make_unique<OrvaneDB>(std::make_unique<Schema>("sql"));
        engine->explainFromInputString("p(1,10,3). q(1,100). r(1). r(1,2). s(1,2,\"ab\").");
        write("a.csv", "id,n\n1,5\n2,6\n");
        write("b.csv", "id,v\n1,4\n2,2\n");
        write("w.csv", "c,d,e\n1,2,3\n4,5,6\n");
    }

    void write(const std::string& name, const std::string& text) { std::ofstream(scratch / name) << text; }

    // The query with DIR standing for the scratch folder, and the other way for results.
    std::string withFolder(std::string text) const { return replaced(std::move(text), "DIR", scratch.path()); }
    std::string withoutFolder(std::string text) const { return replaced(std::move(text), scratch.path(), "DIR"); }

    // The printed translation of the query; DIR in the result stands for the folder.
    std::string explain(const std::string& query) {
        return withoutFolder(engine->explainFromInputString("%@sql\n" + withFolder(query)));
    }

    // The message the query is refused with; empty when it is accepted.
    std::string refusal(const std::string& query) {
        try {
            explain(query);
        } catch (const OrvaneException& error) {
            return withoutFolder(error.what());
        }
        return "";
    }

    ScratchDirectory scratch;
    std::unique_ptr<OrvaneDB> engine;

private:
    static std::string replaced(std::string text, const std::string& from, const std::string& to) {
        for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
            text.replace(at, from.size(), to);
        }
        return text;
    }
};

} // namespace orvane::sql::testing
