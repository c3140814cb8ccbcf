#include "split_check.hpp"

#include <algorithm>
#include <sstream>

#include "comparison_vectors.hpp"

namespace orvane::comparison_test {

namespace {

std::string listed(const std::vector<uint64>& rows) {
    std::ostringstream text;
    text << "[";
    for (uint64 i = 0; i < rows.size(); i++) {
        text << (i == 0 ? "" : " ") << rows[i];
    }
    text << "]";
    return text.str();
}

std::vector<uint64> firstEntries(const SelectionVector& sel, uint64 entries) {
    std::vector<uint64> rows;
    for (uint64 i = 0; i < entries; i++) {
        rows.push_back(sel.getIndex(i));
    }
    return rows;
}

struct Expected {
    std::vector<uint64> trueRows;
    std::vector<uint64> falseRows;
};

std::string compareSide(const char* side, const char* arrangement, const std::vector<uint64>& want,
                        const std::vector<uint64>& got) {
    if (want == got) {
        return "";
    }
    return std::string(arrangement) + ": " + side + " rows " + listed(got) + ", expected " + listed(want);
}

} // namespace

std::string checkSplit(Binop op, Vector& left, Vector& right, const std::vector<sel_t>* rows, uint64 count,
                       const std::function<bool(uint64 row)>& holds, bool allOutputs) {
    Expected expected;
    for (uint64 i = 0; i < count; i++) {
        const uint64 row = rows == nullptr ? i : (*rows)[i];
        (holds(row) ? expected.trueRows : expected.falseRows).push_back(row);
    }
    const uint64 room = std::max<uint64>(count, 1);
    std::vector<sel_t> input = rows == nullptr ? std::vector<sel_t>() : *rows;
    SelectionVector inputSel(input.data());
    const SelectionVector* sel = rows == nullptr ? nullptr : &inputSel;

    auto run = [&](const char* arrangement, bool withTrue, bool withFalse, bool falseIsInput) -> std::string {
        SelectionVector trueSel(room);
        SelectionVector falseSel(room);
        std::vector<sel_t> shared = input;
        SelectionVector sharedSel(shared.data());
        const SelectionVector* in = sel;
        SelectionVector* falseOut = withFalse ? &falseSel : nullptr;
        if (falseIsInput) {
            in = &sharedSel;
            falseOut = &sharedSel;
        }
        uint64 falseCount = 12345;
        const uint64 trueCount =
            runSelect(op, left, right, in, count, withTrue ? &trueSel : nullptr, falseOut, falseCount);
        if (trueCount != expected.trueRows.size() || falseCount != expected.falseRows.size()) {
            return std::string(arrangement) + ": counts " + std::to_string(trueCount) + "/" +
                   std::to_string(falseCount) + ", expected " + std::to_string(expected.trueRows.size()) + "/" +
                   std::to_string(expected.falseRows.size()) + " (true " + listed(expected.trueRows) + ")";
        }
        std::string difference;
        if (withTrue) {
            difference = compareSide("true", arrangement, expected.trueRows, firstEntries(trueSel, trueCount));
        }
        if (difference.empty() && falseOut != nullptr) {
            difference = compareSide("false", arrangement, expected.falseRows, firstEntries(*falseOut, falseCount));
        }
        return difference;
    };

    std::string difference = run("both outputs", true, true, false);
    if (difference.empty() && rows != nullptr) {
        difference = run("false output is the input", true, true, true);
    }
    if (difference.empty()) {
        SelectionVector trueSel(room);
        const uint64 trueCount = runSelect(op, left, right, sel, count, &trueSel);
        if (trueCount != expected.trueRows.size()) {
            difference = "true-only form: count " + std::to_string(trueCount) + ", expected " +
                         std::to_string(expected.trueRows.size());
        } else {
            difference = compareSide("true", "true-only form", expected.trueRows, firstEntries(trueSel, trueCount));
        }
    }
    if (allOutputs && difference.empty()) {
        difference = run("false output only", false, true, false);
    }
    if (allOutputs && difference.empty()) {
        difference = run("no output", false, false, false);
    }
    return difference;
}

} // namespace orvane::comparison_test
