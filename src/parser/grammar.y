%glr-parser
%define parse.error verbose
%define api.pure
%define api.prefix {orvane_yy}
%define api.token.prefix {TOKEN_}
%define api.value.type {orvane::TokenValue}
%param {orvane::ParserInputDirector& director}
// One state conflicts, on the ten tokens that can start a value: after "(" in a WHERE
// condition a condition group and a parenthesized value cannot be told apart yet, so the
// parser follows both readings until one fails.
%expect 0
%expect-rr 10

%code requires {
#include "parser/token_value.hpp"

namespace orvane {
class ParserInputDirector;
// The grammar's name of a token code, as syntax errors print it.
const char* tokenName(int code);
} // namespace orvane
}

%code {
#include <memory>

#include "parser/parser_director.hpp"
#include "parser/parser_input_builder.hpp"
#include "parser/parser_messages.hpp"
#include "parser/sql_statement_builder.hpp"

namespace {

// A token text taken over by the action that consumes it.
using Text = std::unique_ptr<char[]>;

int orvane_yylex(orvane::TokenValue* value, orvane::ParserInputDirector& director) {
    return director.nextToken(*value);
}

void orvane_yyerror(orvane::ParserInputDirector& director, const char* message) {
    director.runEvent([&]() { director.onError(message); });
}

} // namespace

// Runs builder calls; a failure ends the parse, which unwinds its own stack, and the
// director raises it again afterwards.
#define EVENT(...)                                             \
    do {                                                       \
        if (!director.runEvent([&]() { __VA_ARGS__; })) {      \
            YYABORT;                                           \
        }                                                      \
    } while (false)
// The same for an action that consumes one token text, named `text` in the call.
#define TEXT_EVENT(token, ...)                                 \
    do {                                                       \
        Text text(token);                                      \
        EVENT(__VA_ARGS__);                                    \
    } while (false)
#define BUILDER (*director.getBuilder())
#define SQL_BUILDER (director.getBuilder()->sql())
}

// Syntax errors name the end of input "$end".
%token END_OF_INPUT 0 "$end"
%token <text> SYMBOLIC_CONSTANT NUMBER VARIABLE STRING DIRECTIVE_NAME DIRECTIVE_VALUE
%token <text> AGGR_COUNT AGGR_MAX AGGR_MIN AGGR_SUM AGGR_AVG
%token AGGR_MULTI
%token <text> ID
%token ERROR NEWLINE DOT DDOT SEMICOLON COLON CONS QUERY_MARK PLUS TIMES SLASH BACK_SLASH ANON_VAR
%token NULLKW IS_KW PARAM_OPEN PARAM_CLOSE SQUARE_OPEN SQUARE_CLOSE CURLY_OPEN CURLY_CLOSE
%token EQUAL UNEQUAL LESS GREATER LESS_OR_EQ GREATER_OR_EQ OR AND DASH COMMA NAF AT WCONS AMPERSAND
%token VEL EXISTS
%token SQL_SELECT SQL_FROM SQL_WHERE SQL_GROUP SQL_BY SQL_AS SQL_COPY SQL_TO SQL_ORDER
%token <text> SQL_ASC SQL_DESC
%token SQL_LIMIT SQL_LIKE SQL_IN SQL_NOT
%token <text> SQL_SUM SQL_MIN SQL_MAX SQL_AVG SQL_COUNT
%token SQL_DIALECT

%type <text> identifier
%type <count> terms list_terms_term
%type <op> arithop1 arithop2

%destructor { delete[] $$; } <text>

%start program

%%

/* Programs, rules and directives */

program
    : SQL_DIALECT sql { EVENT(BUILDER.onEnd()); }
    | rules { EVENT(BUILDER.onEnd()); }
    | error { EVENT(director.onError(orvane::parser_messages::GENERIC_ERROR)); }
    ;

rules
    : rule
    | rules rule
    ;

rule
    : simple_rule
    | directive
    ;

simple_rule
    : head DOT { EVENT(BUILDER.onRule()); }
    | head CONS DOT { EVENT(BUILDER.onRule()); }
    | head CONS body DOT { EVENT(BUILDER.onRule()); }
    | CONS body DOT { EVENT(BUILDER.onConstraint()); }
    | WCONS body DOT weight_at_levels { EVENT(BUILDER.onWeakConstraint()); }
    | query { EVENT(BUILDER.onQuery()); }
    ;

head
    : disjunction { EVENT(BUILDER.onHead()); }
    | choice_atom { EVENT(BUILDER.onChoiceAtom(); BUILDER.onHead()); }
    ;

body
    : conjunction { EVENT(BUILDER.onBody()); }
    ;

weight_at_levels
    : SQUARE_OPEN term SQUARE_CLOSE { EVENT(BUILDER.onWeightAtLevels(1, 0, 0)); }
    | SQUARE_OPEN term levels_and_terms SQUARE_CLOSE
    ;

levels_and_terms
    : AT term { EVENT(BUILDER.onWeightAtLevels(1, 1, 0)); }
    | AT term COMMA terms { EVENT(BUILDER.onWeightAtLevels(1, 1, $4)); }
    | COMMA terms { EVENT(BUILDER.onWeightAtLevels(0, 0, $2 + 1)); }
    ;

directive
    : DIRECTIVE_NAME DIRECTIVE_VALUE {
        Text name($1);
        Text value($2);
        EVENT(BUILDER.onDirective(name.get(), value.get()));
    }
    ;

query
    : atom QUERY_MARK { EVENT(BUILDER.onAtom(false)); }
    ;

/* Heads, bodies and literals */

disjunction
    : classic_literal { EVENT(BUILDER.onHeadAtom()); }
    | existential_atom { EVENT(BUILDER.onHeadAtom()); }
    | disjunction HEAD_SEPARATOR classic_literal { EVENT(BUILDER.onHeadAtom()); }
    | disjunction HEAD_SEPARATOR existential_atom { EVENT(BUILDER.onHeadAtom()); }
    | ext_atom { EVENT(BUILDER.onExtAtom(false); BUILDER.onHeadAtom()); }
    ;

HEAD_SEPARATOR
    : VEL
    ;

conjunction
    : naf_literal_aggregate { EVENT(BUILDER.onBodyLiteral()); }
    | conjunction COMMA naf_literal_aggregate { EVENT(BUILDER.onBodyLiteral()); }
    ;

naf_literal_aggregate
    : naf_literal
    | multi_assign_aggregate
    | single_aggregate_atom { EVENT(BUILDER.onAggregate(false)); }
    ;

naf_literal
    : classic_literal { EVENT(BUILDER.onNafLiteral(false)); }
    | NAF classic_literal { EVENT(BUILDER.onNafLiteral(true)); }
    | builtin_or_list { EVENT(BUILDER.onBuiltinOrList(); BUILDER.onNafLiteral(false)); }
    | ext_atom { EVENT(BUILDER.onExtAtom(false)); }
    | NAF ext_atom { EVENT(BUILDER.onExtAtom(true)); }
    ;

naf_literals
    : naf_literal { EVENT(BUILDER.onAggregateNafLiteral()); }
    | naf_literals COMMA naf_literal { EVENT(BUILDER.onAggregateNafLiteral()); }
    ;

classic_literal
    : atom { EVENT(BUILDER.onAtom(false)); }
    | DASH atom { EVENT(BUILDER.onAtom(true)); }
    ;

existential_atom
    : EXISTS vars atom { EVENT(BUILDER.onExistentialAtom()); }
    ;

vars
    : VARIABLE { TEXT_EVENT($1, BUILDER.onExistentialVariable(text.get())); }
    | vars COMMA VARIABLE { TEXT_EVENT($3, BUILDER.onExistentialVariable(text.get())); }
    ;

atom
    : identifier { TEXT_EVENT($1, BUILDER.onPredicateName(text.get())); }
    | identifier PARAM_OPEN terms PARAM_CLOSE { TEXT_EVENT($1, BUILDER.onPredicateName(text.get())); }
    | identifier PARAM_OPEN PARAM_CLOSE { TEXT_EVENT($1, BUILDER.onPredicateName(text.get())); }
    ;

identifier
    : SYMBOLIC_CONSTANT { $$ = $1; }
    | STRING { $$ = $1; }
    | VARIABLE { $$ = $1; }
    ;

ext_atom
    : AMPERSAND identifier PARAM_OPEN terms ext_semicol named_parameters ext_semicol terms PARAM_CLOSE {
        TEXT_EVENT($2, BUILDER.onExternalPredicateName(text.get()));
    }
    | AMPERSAND identifier PARAM_OPEN ext_semicol named_parameters ext_semicol terms PARAM_CLOSE {
        TEXT_EVENT($2, BUILDER.onExternalPredicateName(text.get()));
    }
    ;

ext_semicol
    : SEMICOLON { EVENT(BUILDER.onSemicolon()); }
    ;

named_parameters
    : %empty
    | namedParameter
    | named_parameters COMMA namedParameter
    ;

namedParameter
    : term EQUAL term { EVENT(BUILDER.onNamedParameter()); }
    ;

builtin_or_list
    : builtin_atom
    | builtin_or_list OR builtin_atom
    ;

builtin_atom
    : term binop term { EVENT(BUILDER.onBuiltinAtom()); }
    | term IS_KW NULLKW { EVENT(BUILDER.onIsNullPredicate(false)); }
    | term IS_KW NAF NULLKW { EVENT(BUILDER.onIsNullPredicate(true)); }
    ;

/* Choice heads */

choice_atom
    : lower_guard CURLY_OPEN choice_elements CURLY_CLOSE upper_guard
    | lower_guard CURLY_OPEN choice_elements CURLY_CLOSE
    | CURLY_OPEN choice_elements CURLY_CLOSE
    | CURLY_OPEN choice_elements CURLY_CLOSE upper_guard
    ;

lower_guard
    : term binop { EVENT(BUILDER.onChoiceLowerGuard()); }
    ;

upper_guard
    : binop term { EVENT(BUILDER.onChoiceUpperGuard()); }
    ;

choice_elements
    : choice_elements SEMICOLON choice_element
    | choice_element
    ;

choice_element
    : choice_element_atom { EVENT(BUILDER.onChoiceElement()); }
    | choice_element_atom COLON choice_elements_literals { EVENT(BUILDER.onChoiceElement()); }
    ;

choice_element_atom
    : atom { EVENT(BUILDER.onChoiceElementAtom()); }
    ;

choice_elements_literals
    : naf_literal { EVENT(BUILDER.onChoiceElementLiteral()); }
    | choice_elements_literals COMMA naf_literal { EVENT(BUILDER.onChoiceElementLiteral()); }
    ;

/* Terms and operators */

terms
    : term { $$ = 1; }
    | terms COMMA term { $$ = $1 + 1; }
    ;

term
    : term_
    | expr
    ;

term_
    : ANON_VAR { EVENT(BUILDER.onUnknownVariable()); }
    | NUMBER DDOT NUMBER {
        Text low($1);
        Text high($3);
        EVENT(BUILDER.onTermRange(low.get(), high.get()));
    }
    | DASH term { EVENT(BUILDER.onTermDash()); }
    | list_term
    ;

expr
    : factor
    | expr arithop1 factor { EVENT(BUILDER.onArithmeticOperation($2)); }
    ;

factor
    : term__
    | factor arithop2 term__ { EVENT(BUILDER.onArithmeticOperation($2)); }
    ;

term__
    : identifier { TEXT_EVENT($1, BUILDER.onTerm(text.get())); }
    | NUMBER { TEXT_EVENT($1, BUILDER.onTerm(text.get())); }
    | NULLKW { EVENT(BUILDER.onNullTerm()); }
    | PARAM_OPEN term PARAM_CLOSE { EVENT(BUILDER.onTermParams()); }
    ;

arithop1
    : PLUS { $$ = '+'; }
    | DASH { $$ = '-'; }
    ;

arithop2
    : TIMES { $$ = '*'; }
    | SLASH { $$ = '/'; }
    | BACK_SLASH { $$ = '\\'; }
    ;

list_term
    : SQUARE_OPEN SQUARE_CLOSE { EVENT(BUILDER.onListTerm(0)); }
    | SQUARE_OPEN list_terms_term SQUARE_CLOSE { EVENT(BUILDER.onListTerm($2)); }
    ;

list_terms_term
    : terms { $$ = $1; }
    | list_head_tail_term { $$ = 2; }
    ;

list_head_tail_term
    : term VEL list_tail_term { EVENT(BUILDER.onHeadTailList()); }
    ;

list_tail_term
    : VARIABLE { TEXT_EVENT($1, BUILDER.onTerm(text.get())); }
    | list_term
    ;

compareop
    : EQUAL { EVENT(BUILDER.onEqualOperator()); }
    | UNEQUAL { EVENT(BUILDER.onUnequalOperator()); }
    ;

leftwardop
    : LESS { EVENT(BUILDER.onLessOperator()); }
    | LESS_OR_EQ { EVENT(BUILDER.onLessOrEqualOperator()); }
    ;

rightwardop
    : GREATER { EVENT(BUILDER.onGreaterOperator()); }
    | GREATER_OR_EQ { EVENT(BUILDER.onGreaterOrEqualOperator()); }
    ;

binop
    : compareop
    | leftwardop
    | rightwardop
    ;

/* Aggregates */

single_aggregate_atom
    : left_aggregate
    | right_aggregate
    | compare_aggregate
    | leftward_left_aggregate upper_guard_leftward_right_aggregate
    | rightward_left_aggregate upper_guard_rightward_right_aggregate
    ;

compare_aggregate
    : lower_guard_compare_aggregate aggregate
    | aggregate upper_guard_compare_aggregate
    ;

left_aggregate
    : leftward_left_aggregate
    | rightward_left_aggregate
    ;

leftward_left_aggregate
    : lower_guard_leftward_left_aggregate aggregate
    ;

rightward_left_aggregate
    : lower_guard_rightward_left_aggregate aggregate
    ;

right_aggregate
    : aggregate upper_guard_leftward_right_aggregate
    | aggregate upper_guard_rightward_right_aggregate
    ;

lower_guard_compare_aggregate
    : term compareop { EVENT(BUILDER.onAggregateLowerGuard()); }
    ;

lower_guard_leftward_left_aggregate
    : term leftwardop { EVENT(BUILDER.onAggregateLowerGuard()); }
    ;

lower_guard_rightward_left_aggregate
    : term rightwardop { EVENT(BUILDER.onAggregateLowerGuard()); }
    ;

upper_guard_compare_aggregate
    : compareop term { EVENT(BUILDER.onAggregateUpperGuard()); }
    ;

upper_guard_leftward_right_aggregate
    : leftwardop term { EVENT(BUILDER.onAggregateUpperGuard()); }
    ;

upper_guard_rightward_right_aggregate
    : rightwardop term { EVENT(BUILDER.onAggregateUpperGuard()); }
    ;

aggregate
    : aggregate_function CURLY_OPEN aggregate_elements CURLY_CLOSE
    ;

aggregate_function
    : AGGR_COUNT { TEXT_EVENT($1, BUILDER.onAggregateFunction(text.get())); }
    | AGGR_MAX { TEXT_EVENT($1, BUILDER.onAggregateFunction(text.get())); }
    | AGGR_MIN { TEXT_EVENT($1, BUILDER.onAggregateFunction(text.get())); }
    | AGGR_SUM { TEXT_EVENT($1, BUILDER.onAggregateFunction(text.get())); }
    | AGGR_AVG { TEXT_EVENT($1, BUILDER.onAggregateFunction(text.get())); }
    ;

aggregate_elements
    : aggregate_elements SEMICOLON aggregate_element
    | aggregate_element
    ;

aggregate_element
    : basic_terms COLON naf_literals { EVENT(BUILDER.onAggregateElement()); }
    | basic_terms agg_group_semicol basic_terms COLON naf_literals { EVENT(BUILDER.onAggregateElement()); }
    ;

agg_group_semicol
    : SEMICOLON { EVENT(BUILDER.onAggregateGroupSemicolon()); }
    ;

basic_terms
    : basic_term
    | basic_terms COMMA basic_term
    ;

basic_term
    : ground_term
    | variable_term
    | functional_term
    | ID { TEXT_EVENT($1, BUILDER.onAggregateVariableTerm(text.get())); }
    ;

ground_term
    : SYMBOLIC_CONSTANT { TEXT_EVENT($1, BUILDER.onAggregateGroundTerm(text.get(), false)); }
    | STRING { TEXT_EVENT($1, BUILDER.onAggregateGroundTerm(text.get(), false)); }
    | NUMBER { TEXT_EVENT($1, BUILDER.onAggregateGroundTerm(text.get(), false)); }
    | DASH NUMBER { TEXT_EVENT($2, BUILDER.onAggregateGroundTerm(text.get(), true)); }
    ;

variable_term
    : VARIABLE { TEXT_EVENT($1, BUILDER.onAggregateVariableTerm(text.get())); }
    | ANON_VAR { EVENT(BUILDER.onAggregateUnknownVariable()); }
    ;

functional_term
    : identifier PARAM_OPEN terms PARAM_CLOSE { TEXT_EVENT($1, BUILDER.onAggregateFunctionalTerm(text.get(), $3)); }
    ;

multi_assign_aggregate
    : multi_assign_guard multi_aggregate_function CURLY_OPEN aggregate_elements CURLY_CLOSE {
        EVENT(BUILDER.onMultiAggregateAssignment());
    }
    ;

multi_assign_guard
    : PARAM_OPEN multi_assign_vars PARAM_CLOSE EQUAL
    ;

multi_assign_vars
    : VARIABLE COMMA VARIABLE {
        Text first($1);
        Text second($3);
        EVENT(BUILDER.onMultiAssignVariable(first.get()); BUILDER.onMultiAssignVariable(second.get()));
    }
    | multi_assign_vars COMMA VARIABLE { TEXT_EVENT($3, BUILDER.onMultiAssignVariable(text.get())); }
    ;

multi_aggregate_function
    : AGGR_MULTI aggregate_function_list SQUARE_CLOSE
    ;

aggregate_function_list
    : aggregate_function_item_generic
    | aggregate_function_list COMMA aggregate_function_item_generic
    ;

aggregate_function_item_generic
    : identifier { TEXT_EVENT($1, BUILDER.onAggregateFunction(text.get())); }
    ;

/* SQL statements */

sql
    : sql_query
    | sql_query SEMICOLON
    | PARAM_OPEN sql_query PARAM_CLOSE SQL_AS alias_name { EVENT(SQL_BUILDER.onSQLTopLevelAlias()); }
    | PARAM_OPEN sql_query PARAM_CLOSE SQL_AS alias_name SEMICOLON { EVENT(SQL_BUILDER.onSQLTopLevelAlias()); }
    | SQL_COPY PARAM_OPEN sql_query PARAM_CLOSE sql_copy_to sql_copy_params { EVENT(SQL_BUILDER.onSQLCopy()); }
    | SQL_COPY PARAM_OPEN sql_query PARAM_CLOSE sql_copy_to sql_copy_params SEMICOLON {
        EVENT(SQL_BUILDER.onSQLCopy());
    }
    ;

sql_copy_to
    : SQL_TO STRING { TEXT_EVENT($2, SQL_BUILDER.onSQLCopyTo(text.get())); }
    ;

sql_copy_params
    : PARAM_OPEN named_parameters PARAM_CLOSE
    ;

sql_query
    : sql_select select from opt_where opt_groupby opt_orderby opt_limit
    ;

sql_select
    : SQL_SELECT { EVENT(SQL_BUILDER.onSQLStart()); }
    ;

select
    : select_list { EVENT(SQL_BUILDER.onSQLSelect()); }
    ;

select_list
    : TIMES { EVENT(SQL_BUILDER.onSQLQualifiedName("*", nullptr); SQL_BUILDER.onSQLSelectItem()); }
    | select_items
    ;

select_items
    : select_item
    | select_items COMMA select_item
    ;

select_item
    : value_expr opt_alias { EVENT(SQL_BUILDER.onSQLSelectItem()); }
    ;

opt_alias
    : %empty
    | SQL_AS alias_name
    ;

alias_name
    : SYMBOLIC_CONSTANT { TEXT_EVENT($1, SQL_BUILDER.onSQLAlias(text.get())); }
    | VARIABLE { TEXT_EVENT($1, SQL_BUILDER.onSQLAlias(text.get())); }
    | SQL_COUNT { TEXT_EVENT($1, SQL_BUILDER.onSQLAlias(text.get())); }
    | SQL_AVG { TEXT_EVENT($1, SQL_BUILDER.onSQLAlias(text.get())); }
    | SQL_MAX { TEXT_EVENT($1, SQL_BUILDER.onSQLAlias(text.get())); }
    | SQL_MIN { TEXT_EVENT($1, SQL_BUILDER.onSQLAlias(text.get())); }
    | SQL_SUM { TEXT_EVENT($1, SQL_BUILDER.onSQLAlias(text.get())); }
    ;

/* FROM */

from
    : SQL_FROM from_list { EVENT(SQL_BUILDER.onSQLFrom()); }
    ;

from_list
    : from_item
    | from_list COMMA from_item
    ;

from_item
    : external_table opt_alias { EVENT(SQL_BUILDER.onSQLExtTable()); }
    | predicate_ref opt_alias { EVENT(SQL_BUILDER.onSQLPredicateFromItem()); }
    | PARAM_OPEN sql PARAM_CLOSE opt_alias { EVENT(SQL_BUILDER.onSQLSubQuery()); }
    ;

predicate_ref
    : table_ref
    | table_ref SLASH NUMBER { TEXT_EVENT($3, SQL_BUILDER.onSQLPredicateArity(text.get())); }
    | table_ref PARAM_OPEN predicate_col_list PARAM_CLOSE
    ;

predicate_col_list
    : identifier { TEXT_EVENT($1, SQL_BUILDER.onSQLPredicateColumn(text.get())); }
    | predicate_col_list COMMA identifier { TEXT_EVENT($3, SQL_BUILDER.onSQLPredicateColumn(text.get())); }
    ;

table_ref
    : SYMBOLIC_CONSTANT { TEXT_EVENT($1, SQL_BUILDER.onSQLTableRef(text.get())); }
    | VARIABLE { TEXT_EVENT($1, SQL_BUILDER.onSQLTableRef(text.get())); }
    ;

external_table
    : AMPERSAND identifier PARAM_OPEN terms ext_semicol named_parameters PARAM_CLOSE {
        TEXT_EVENT($2, SQL_BUILDER.onSQLExtTableName(text.get()));
    }
    | STRING { TEXT_EVENT($1, SQL_BUILDER.onSQLExtTableNameString(text.get())); }
    ;

/* WHERE */

opt_where
    : %empty
    | SQL_WHERE search_condition { EVENT(SQL_BUILDER.onSQLWhere()); }
    ;

search_condition
    : search_atom
    | search_condition AND search_atom { EVENT(SQL_BUILDER.onSQLOperatorCondition("AND")); }
    | search_condition OR search_atom { EVENT(SQL_BUILDER.onSQLOperatorCondition("OR")); }
    ;

search_atom
    : predicate { EVENT(SQL_BUILDER.onSQLPredicate()); }
    | predicate_value_expr binop PARAM_OPEN sql_query PARAM_CLOSE {
        EVENT(SQL_BUILDER.onSQLWhereSubqueryPredicate());
    }
    | predicate_value_expr SQL_IN PARAM_OPEN in_value_list PARAM_CLOSE {
        EVENT(SQL_BUILDER.onSQLInListPredicate(false));
    }
    | predicate_value_expr SQL_NOT SQL_IN PARAM_OPEN in_value_list PARAM_CLOSE {
        EVENT(SQL_BUILDER.onSQLInListPredicate(true));
    }
    | predicate_value_expr SQL_IN PARAM_OPEN sql_query PARAM_CLOSE {
        EVENT(SQL_BUILDER.onSQLInSubqueryPredicate(false));
    }
    | predicate_value_expr SQL_NOT SQL_IN PARAM_OPEN sql_query PARAM_CLOSE {
        EVENT(SQL_BUILDER.onSQLInSubqueryPredicate(true));
    }
    | predicate_value_expr IS_KW NULLKW { EVENT(SQL_BUILDER.onSQLIsNullPredicate(false)); }
    | predicate_value_expr IS_KW SQL_NOT NULLKW { EVENT(SQL_BUILDER.onSQLIsNullPredicate(true)); }
    | where_group
    ;

where_group
    : begin_group search_condition PARAM_CLOSE { EVENT(SQL_BUILDER.onSQLWhereGroupEnd()); }
    ;

begin_group
    : PARAM_OPEN { EVENT(SQL_BUILDER.onSQLWhereGroupBegin()); }
    ;

predicate
    : predicate_value_expr binop value_expr { EVENT(SQL_BUILDER.onSQLPredicateValueExprOp()); }
    | predicate_value_expr SQL_LIKE value_expr { EVENT(SQL_BUILDER.onSQLLikePredicate()); }
    ;

predicate_value_expr
    : value_expr { EVENT(SQL_BUILDER.onSQLPredicateValueExpr()); }
    ;

in_value_list
    : value_expr { EVENT(SQL_BUILDER.onSQLInListValue()); }
    | in_value_list COMMA value_expr { EVENT(SQL_BUILDER.onSQLInListValue()); }
    ;

/* GROUP BY, ORDER BY, LIMIT */

opt_groupby
    : %empty
    | SQL_GROUP SQL_BY group_list
    ;

group_list
    : value_expr { EVENT(SQL_BUILDER.onSQLGroupByItem()); }
    | group_list COMMA value_expr { EVENT(SQL_BUILDER.onSQLGroupByItem()); }
    ;

opt_orderby
    : %empty
    | SQL_ORDER SQL_BY order_list
    ;

order_list
    : order_col
    | order_list COMMA order_col
    ;

order_col
    : order_col_name modifier_opt { EVENT(SQL_BUILDER.onSqlOrderCol()); }
    ;

order_col_name
    : qualified_name
    | SQL_SUM { TEXT_EVENT($1, SQL_BUILDER.onSQLQualifiedName(text.get(), nullptr)); }
    | SQL_MIN { TEXT_EVENT($1, SQL_BUILDER.onSQLQualifiedName(text.get(), nullptr)); }
    | SQL_MAX { TEXT_EVENT($1, SQL_BUILDER.onSQLQualifiedName(text.get(), nullptr)); }
    | SQL_AVG { TEXT_EVENT($1, SQL_BUILDER.onSQLQualifiedName(text.get(), nullptr)); }
    | SQL_COUNT { TEXT_EVENT($1, SQL_BUILDER.onSQLQualifiedName(text.get(), nullptr)); }
    ;

modifier_opt
    : %empty { EVENT(SQL_BUILDER.onSqlOrderModifier(nullptr)); }
    | SQL_ASC { TEXT_EVENT($1, SQL_BUILDER.onSqlOrderModifier("asc")); }
    | SQL_DESC { TEXT_EVENT($1, SQL_BUILDER.onSqlOrderModifier("desc")); }
    ;

opt_limit
    : %empty
    | SQL_LIMIT NUMBER { TEXT_EVENT($2, SQL_BUILDER.onSQLLimit(text.get())); }
    ;

/* Value expressions */

value_expr
    : value_add_expr
    ;

value_add_expr
    : finalized_mul_expr
    | value_add_expr PLUS finalized_mul_expr { EVENT(SQL_BUILDER.onSQLAddTerm('+')); }
    | value_add_expr DASH finalized_mul_expr { EVENT(SQL_BUILDER.onSQLAddTerm('-')); }
    ;

finalized_mul_expr
    : value_mul_expr { EVENT(SQL_BUILDER.onSQLFinalizeMulExpr()); }
    ;

value_mul_expr
    : value_primary
    | value_mul_expr TIMES value_primary { EVENT(SQL_BUILDER.onSQLMulTerm('*')); }
    | value_mul_expr SLASH value_primary { EVENT(SQL_BUILDER.onSQLMulTerm('/')); }
    ;

value_primary
    : NUMBER { TEXT_EVENT($1, SQL_BUILDER.onSQLValue(text.get())); }
    | STRING { TEXT_EVENT($1, SQL_BUILDER.onSQLValue(text.get())); }
    | qualified_name
    | PARAM_OPEN { EVENT(SQL_BUILDER.onSQLParenOpen()); } value_expr PARAM_CLOSE {
        EVENT(SQL_BUILDER.onSQLParenClose());
    }
    | aggregate_func PARAM_OPEN aggregate_arg PARAM_CLOSE
    ;

aggregate_func
    : SQL_SUM { TEXT_EVENT($1, SQL_BUILDER.onSQLAggregateFunction(text.get())); }
    | SQL_MIN { TEXT_EVENT($1, SQL_BUILDER.onSQLAggregateFunction(text.get())); }
    | SQL_MAX { TEXT_EVENT($1, SQL_BUILDER.onSQLAggregateFunction(text.get())); }
    | SQL_AVG { TEXT_EVENT($1, SQL_BUILDER.onSQLAggregateFunction(text.get())); }
    | SQL_COUNT { TEXT_EVENT($1, SQL_BUILDER.onSQLAggregateFunction(text.get())); }
    ;

aggregate_arg
    : value_expr
    | TIMES { EVENT(SQL_BUILDER.onSQLValue("*")); }
    ;

qualified_name
    : SYMBOLIC_CONSTANT { TEXT_EVENT($1, SQL_BUILDER.onSQLQualifiedName(text.get(), nullptr)); }
    | VARIABLE { TEXT_EVENT($1, SQL_BUILDER.onSQLQualifiedName(text.get(), nullptr)); }
    | SYMBOLIC_CONSTANT DOT SYMBOLIC_CONSTANT {
        Text table($1);
        Text name($3);
        EVENT(SQL_BUILDER.onSQLQualifiedName(name.get(), table.get()));
    }
    | SYMBOLIC_CONSTANT DOT VARIABLE {
        Text table($1);
        Text name($3);
        EVENT(SQL_BUILDER.onSQLQualifiedName(name.get(), table.get()));
    }
    | VARIABLE DOT SYMBOLIC_CONSTANT {
        Text table($1);
        Text name($3);
        EVENT(SQL_BUILDER.onSQLQualifiedName(name.get(), table.get()));
    }
    | VARIABLE DOT VARIABLE {
        Text table($1);
        Text name($3);
        EVENT(SQL_BUILDER.onSQLQualifiedName(name.get(), table.get()));
    }
    ;

%%

const char* orvane::tokenName(int code) {
    // The end of input is declared under its quoted display name.
    return code == 0 ? "$end" : yysymbol_name(YYTRANSLATE(code));
}
