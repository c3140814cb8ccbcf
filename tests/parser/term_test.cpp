#include <gtest/gtest.h>

#include "core/exception.hpp"
#include "parser/term.hpp"

using namespace orvane;

namespace {

Term var(const char* name) {
    return Term::createVariable(name);
}

Term arith(Term left, Term right, char op) {
    return Term::createArith(std::move(left), std::move(right), op);
}

Term parenthesized(Term term) {
    term.setParenthesized(true);
    return term;
}

std::unordered_set<std::string> variables(const Term& term) {
    std::unordered_set<std::string> out;
    term.getVariables(out);
    return out;
}

} // namespace

TEST(TermTest, NarrowestNumericType) {
    struct Case {
        int64 n;
        PhysicalType type;
    };
    for (auto c :
         {Case{127, PhysicalType::TINYINT}, Case{128, PhysicalType::SMALLINT}, Case{-128, PhysicalType::TINYINT},
          Case{-129, PhysicalType::SMALLINT}, Case{32767, PhysicalType::SMALLINT}, Case{32768, PhysicalType::INTEGER},
          Case{-2147483648L, PhysicalType::INTEGER}, Case{2147483648L, PhysicalType::BIGINT}}) {
        Term term = Term::createSmallestConstantNumericTerm(c.n);
        EXPECT_EQ(term.getPhysicalType(), c.type) << c.n;
        EXPECT_EQ(term.toString(), std::to_string(c.n));
    }
    struct UnsignedCase {
        uint64 n;
        PhysicalType type;
    };
    for (auto c :
         {UnsignedCase{255, PhysicalType::UTINYINT}, UnsignedCase{256, PhysicalType::USMALLINT},
          UnsignedCase{65535, PhysicalType::USMALLINT}, UnsignedCase{65536, PhysicalType::UINTEGER},
          UnsignedCase{4294967295UL, PhysicalType::UINTEGER}, UnsignedCase{4294967296UL, PhysicalType::UBIGINT}}) {
        Term term = Term::createSmallestConstantNumericTerm(c.n);
        EXPECT_EQ(term.getPhysicalType(), c.type) << c.n;
        EXPECT_EQ(term.toString(), std::to_string(c.n));
    }
}

TEST(TermTest, SetConstantNumericKeepsKindAndNullFlag) {
    Term term = Term::createSmallestConstantNumericTerm(uint64{200});
    Term::setConstantNumericTerm(term, int64{-200});
    EXPECT_EQ(term.getType(), TermType::CONSTANT);
    EXPECT_EQ(term.getPhysicalType(), PhysicalType::SMALLINT);
    EXPECT_EQ(term.toString(), "-200");
    // No byte of the wider number survives the narrowing.
    Term wide = Term::createSmallestConstantNumericTerm(int64{1} << 40);
    Term::setConstantNumericTerm(wide, int64{-5});
    EXPECT_EQ(wide.toString(), "-5");
    Term null = Term::createNull();
    Term::setConstantNumericTerm(null, int64{3});
    EXPECT_TRUE(null.getValue().isNull());
}

TEST(TermTest, AnonymousVariables) {
    EXPECT_TRUE(var("_").isAnonymous());
    EXPECT_FALSE(var("_X").isAnonymous());
    EXPECT_FALSE(Term(std::string("_"), false).isAnonymous());
    EXPECT_EQ(Term(std::string("_"), false).getType(), TermType::CONSTANT);

    Term sum = arith(var("X"), var("Y"), '+');
    sum.replaceVariable("X", "_");
    EXPECT_TRUE(sum.getOperands()[0].isAnonymous());
    EXPECT_EQ(variables(sum), (std::unordered_set<std::string>{"Y"}));
    sum.replaceVariable("_", "Z");
    EXPECT_FALSE(sum.getOperands()[0].isAnonymous());
    EXPECT_EQ(sum.toString(), "Z+Y");
}

TEST(TermTest, VariablesAndGroundness) {
    Term chain = arith(var("X"), arith(var("X"), var("Y"), '*'), '+');
    std::vector<std::string> list;
    chain.getVariablesList(list);
    EXPECT_EQ(list, (std::vector<std::string>{"X", "X", "Y"}));
    EXPECT_EQ(variables(chain), (std::unordered_set<std::string>{"X", "Y"}));

    EXPECT_FALSE(var("_").isGround());
    EXPECT_FALSE(arith(Term(int32{1}), var("X"), '+').isGround());
    EXPECT_TRUE(arith(Term(int32{1}), Term(int32{2}), '+').isGround());
    EXPECT_TRUE(Term::createRange(1, 5).isGround());
    EXPECT_TRUE(Term::createNull().isGround());
    EXPECT_TRUE(chain.containsNestedArith());
    EXPECT_FALSE(chain.containsConstant());
    EXPECT_TRUE(arith(var("X"), Term(int32{1}), '-').containsConstant());
    EXPECT_TRUE(Term(int32{1}).containsOrIsConstant());
}

TEST(TermTest, EqualityAndHash) {
    struct Case {
        Term left;
        Term right;
        bool equal;
        bool sameHash;
    };
    Term negativeFive(int32{-5});
    negativeFive.setNegative(true);
    Case cases[] = {
        {var("X"), Term("X"), false, true},
        {arith(var("X"), Term(int32{1}), '+'), arith(var("X"), Term(int32{1}), '-'), false, true},
        {arith(var("X"), Term(int32{1}), '+'), arith(var("X"), Term(int32{1}), '+'), true, true},
        {Term::createRange(1, 5), Term::createRange(1, 5), true, true},
        {Term::createRange(1, 5), Term::createRange(1, 6), false, false},
        {negativeFive, Term(int32{-5}), true, true},
        // Integers hash their value whatever their width, yet differ in type.
        {Term(int32{1}), Term(int64{1}), false, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.left == c.right, c.equal) << c.left.toString() << " vs " << c.right.toString();
        EXPECT_EQ(c.left.hash() == c.right.hash(), c.sameHash) << c.left.toString() << " vs " << c.right.toString();
    }
    EXPECT_EQ(arith(var("X"), var("X"), '+').hash(), 0u);
    EXPECT_EQ(Term::createRange(3, 3).hash(), 0u);
}

TEST(TermTest, CopiesAreDeep) {
    Term original = arith(var("X"), arith(var("Y"), Term(int32{1}), '-'), '*');
    Term copy = original;
    copy.getOperands()[1].replaceVariable("Y", "Z");
    EXPECT_EQ(original.toString(), "X*Y-1");
    EXPECT_EQ(copy.toString(), "X*Z-1");
    Term moved = std::move(copy);
    EXPECT_TRUE(copy.getOperands().empty()); // NOLINT: a moved-from term is left without operands
    EXPECT_EQ(moved.toString(), "X*Z-1");
}

TEST(TermTest, TextForm) {
    Term nested = arith(var("X"), parenthesized(arith(var("Y"), Term(int32{1}), '-')), '*');
    Term growing = arith(var("A"), var("B"), '+');
    growing.addInArithTerm(var("C"), '*');
    growing.addInArithTermBegin(Term(int32{-1}), Operator::MULTIPLICATION);
    struct Case {
        Term term;
        const char* text;
    };
    Case cases[] = {
        {arith(var("X"), Term(int32{1}), '+'), "X+1"},
        {std::move(nested), "X*(Y-1)"},
        {arith(var("X"), arith(var("Y"), Term(int32{1}), '-'), '*'), "X*Y-1"},
        // Only an enclosing chain writes the parentheses.
        {parenthesized(arith(var("X"), var("Y"), '/')), "X/Y"},
        {std::move(growing), "-1*A+B*C"},
        {Term::createRange(1, 5), "1..5"},
        {Term::createRange(-3, -1), "-3..-1"},
        {Term(2.5), "2.500000"},
        {Term::createNull(), "NULL"},
        {Term("abc"), "abc"},
        {var("_"), "_"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.term.toString(), c.text);
    }
}

TEST(TermTest, InvalidOperatorsAndKinds) {
    EXPECT_THROW(Term::getOperator('^'), NotImplementedException);
    EXPECT_THROW(Term::createArith(var("X"), var("Y"), '\\'), NotImplementedException);
    Term chain = arith(var("X"), var("Y"), '+');
    EXPECT_THROW(chain.addInArithTerm(var("Z"), '&'), NotImplementedException);
    EXPECT_EQ(chain.toString(), "X+Y");
    Term odd = var("X");
    odd.setType(static_cast<TermType>(4));
    EXPECT_THROW(odd.replaceVariable("X", "Y"), NotImplementedException);
    for (auto [op, code] :
         {std::pair{'+', Operator::ADDITION}, std::pair{'-', Operator::SUBTRACTION}, std::pair{'/', Operator::DIVISION},
          std::pair{'*', Operator::MULTIPLICATION}, std::pair{'%', Operator::MODULO}}) {
        EXPECT_EQ(Term::getOperator(op), code) << op;
    }
}
