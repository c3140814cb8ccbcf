#pragma once

#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "core/numeric_types.hpp"
#include "sql/tree/value_expr.hpp"

namespace orvane::sql {

class SQLStatement;
class Where;

enum class SQLOperator : uint32 {
    AND = 0,
    OR = 1,
};

// The Binop comparison codes plus LIKE, which exists only in SQL conditions.
enum class SQLBinop : uint32 {
    NONE = 0,
    EQUAL = 1,
    UNEQUAL = 2,
    LESS = 3,
    GREATER = 4,
    LESS_OR_EQUAL = 5,
    GREATER_OR_EQUAL = 6,
    LIKE = 8,
    IS_NULL = 99,
    IS_NOT_NULL = 100,
};

// A comparison, LIKE or null test; a null test has an empty right side.
class Predicate {
public:
    SQLBinop getOp() const { return op_; }
    void setOp(SQLBinop op) { op_ = op; }
    ValueExpr& getValue1() { return value1_; }
    const ValueExpr& getValue1() const { return value1_; }
    ValueExpr& getValue2() { return value2_; }
    const ValueExpr& getValue2() const { return value2_; }
    void setValue1(ValueExpr&& value) { value1_ = std::move(value); }
    void setValue2(ValueExpr&& value) { value2_ = std::move(value); }
    std::string toString() const;

private:
    SQLBinop op_ = SQLBinop::NONE;
    ValueExpr value1_;
    ValueExpr value2_;
};

// A parenthesized group of conditions.
class WhereGroup {
public:
    WhereGroup();
    explicit WhereGroup(Where where);
    WhereGroup(const WhereGroup& other);
    WhereGroup(WhereGroup&& other) noexcept;
    WhereGroup& operator=(const WhereGroup& other);
    WhereGroup& operator=(WhereGroup&& other) noexcept;
    ~WhereGroup();

    // A group that was moved from owns none.
    Where& getWhere() { return *where_; }
    const Where& getWhere() const { return *where_; }
    std::string toString() const;

private:
    std::unique_ptr<Where> where_;
};

// An expression compared with the single value of a subquery: x > (SELECT MAX(y) FROM ...).
struct SubqueryPredicate {
    SubqueryPredicate();
    SubqueryPredicate(const SubqueryPredicate& other);
    SubqueryPredicate(SubqueryPredicate&& other) noexcept;
    SubqueryPredicate& operator=(const SubqueryPredicate& other);
    SubqueryPredicate& operator=(SubqueryPredicate&& other) noexcept;
    ~SubqueryPredicate();

    std::string toString() const;

    SQLBinop op = SQLBinop::NONE;
    ValueExpr expr;
    std::unique_ptr<SQLStatement> subquery;
};

// [NOT] IN over a value list, or over a subquery when one is present.
struct InPredicate {
    InPredicate();
    InPredicate(const InPredicate& other);
    InPredicate(InPredicate&& other) noexcept;
    InPredicate& operator=(const InPredicate& other);
    InPredicate& operator=(InPredicate&& other) noexcept;
    ~InPredicate();

    std::string toString() const;

    bool negated = false;
    ValueExpr expr;
    std::vector<ValueExpr> inList;
    std::unique_ptr<SQLStatement> subquery;
};

// The walks over a WHERE list switch on these alternative indexes.
using WhereItem = std::variant<Predicate, WhereGroup, SubqueryPredicate, InPredicate>;
enum WhereItemKind : uint64 {
    WHERE_PREDICATE = 0,
    WHERE_GROUP = 1,
    WHERE_SUBQUERY = 2,
    WHERE_IN = 3,
};

// A flat list of conditions joined by AND/OR; connective i stands between items i and i+1. The
// list carries no precedence: the translation reads AND as binding tighter, and groups nest.
class Where {
public:
    // Moves the two expressions out of the working condition, which keeps its operator and can
    // be refilled for the next condition.
    void addItem(Predicate& condition);
    void addGroup(WhereGroup group) { items_.emplace_back(std::move(group)); }
    void addSubqueryPredicate(SubqueryPredicate condition) { items_.emplace_back(std::move(condition)); }
    void addInPredicate(InPredicate condition) { items_.emplace_back(std::move(condition)); }
    void addOperator(SQLOperator op) { ops_.push_back(op); }
    std::vector<WhereItem>& getItems() { return items_; }
    const std::vector<WhereItem>& getItems() const { return items_; }
    std::vector<SQLOperator>& getOps() { return ops_; }
    const std::vector<SQLOperator>& getOps() const { return ops_; }
    bool empty() const { return items_.empty(); }
    void clear();

    // Columns of every condition in order; subqueries are not entered.
    std::vector<QualifiedName> getQualifiedNames() const;

    // AND for exactly "AND", OR for any other text.
    static SQLOperator getOp(const std::string& text);
    static std::string getStringFromOp(SQLOperator op);

    // The conditions joined by their connectives; empty without items.
    std::string toStringCondition() const;
    // "WHERE " and the condition; empty without items.
    std::string toString() const;

private:
    std::vector<WhereItem> items_;
    std::vector<SQLOperator> ops_;
};

} // namespace orvane::sql
