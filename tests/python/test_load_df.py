import gc

import numpy as np
import pandas as pd
import pytest

import orvlog

ALIAS_FIRST = "Alias must start with lower case character [a-z]"
ALIAS_LATER = "Alias may continue only with letters, digits and '_' after its first character"


def loaded(df, threads=1, alias="df"):
    engine = orvlog.db({"-t": str(threads)})
    engine.load_df(df, alias)
    return engine


def rows_by_id(engine, alias="df"):
    """The rows in the order of their first column, which the tests make a row id."""
    return sorted(engine.get_table(alias).tuples(), key=lambda row: row[0])


def every_dtype_frame():
    utc_noon = pd.Timestamp("2020-01-01 12:00:00.123456789", tz="Europe/Paris")
    return pd.DataFrame({
        "id": np.arange(4, dtype="int64"),
        "b": np.array([True, False, True, False]),
        "bn": pd.array([True, None, False, True], dtype="boolean"),
        "i8": np.array([-128, 127, 0, 5], dtype="int8"),
        "i16": pd.array([-32768, None, 32767, 1], dtype="Int16"),
        "i32": np.array([-2**31, 2**31 - 1, 0, 7], dtype="int32"),
        "i64": pd.array([-2**63, 2**63 - 1, None, 3], dtype="Int64"),
        "u8": np.array([0, 255, 1, 2], dtype="uint8"),
        "u16": pd.array([65535, None, 0, 9], dtype="UInt16"),
        "u32": np.array([0, 2**32 - 1, 4, 5], dtype="uint32"),
        "u64": pd.array([2**64 - 1, 0, None, 8], dtype="UInt64"),
        "f32": np.array([1.5, np.nan, -2.25, 0.0], dtype="float32"),
        "f32n": pd.array([None, 0.5, 1.0, 2.0], dtype="Float32"),
        "f64": np.array([np.nan, 1e300, -0.5, 2.0]),
        "f64n": pd.array([1.25, None, 3.0, 4.0], dtype="Float64"),
        "dt": pd.to_datetime(["1969-12-31 23:59:59.999999", None, "2020-01-01", "2000-02-29 01:02:03"]),
        "tz": pd.Series([utc_noon, pd.NaT, utc_noon, utc_noon]),
        "td": pd.to_timedelta([1, None, -5, 10**12]),
        "s": pd.array(["short", None, "twelve bytes", "é Ω 😀 non-ascii"], dtype="string"),
        "o": pd.Series(["x", None, pd.NA, np.str_("numpy str of some length")], dtype="object"),
        "cat": pd.Categorical(["red", None, "a category name", "red"]),
    })


def expected_tuples():
    # Timestamps come back as microseconds since the epoch (zone-aware ones in UTC), truncated.
    paris_noon_us = str(pd.Timestamp("2020-01-01 11:00:00.123456", tz="UTC").value // 1000)
    return [
        (0, True, True, -128, -32768, -2**31, -2**63, 0, 65535, 0, 2**64 - 1, 1.5, None, None, 1.25,
         "-1", paris_noon_us, 1, "short", "x", "red"),
        (1, False, None, 127, None, 2**31 - 1, 2**63 - 1, 255, None, 2**32 - 1, 0, None, 0.5, 1e300, None,
         None, None, None, None, None, None),
        (2, True, False, 0, 32767, 0, None, 1, 0, 4, None, -2.25, 1.0, -0.5, 3.0,
         str(pd.Timestamp("2020-01-01").value // 1000), paris_noon_us, -5, "twelve bytes", None,
         "a category name"),
        (3, False, True, 5, 1, 7, 3, 2, 9, 5, 8, 0.0, 2.0, 2.0, 4.0,
         str(pd.Timestamp("2000-02-29 01:02:03").value // 1000), paris_noon_us, 10**12,
         "é Ω 😀 non-ascii", "numpy str of some length", "red"),
    ]


@pytest.mark.parametrize("threads", [1, 8])
def test_every_dtype_loads_values_and_nulls(threads):
    df = every_dtype_frame()
    engine = loaded(df, threads)
    assert rows_by_id(engine) == expected_tuples()
    assert engine.get_output_predicates() == [("df", len(df.columns))]


def test_every_dtype_round_trips_through_to_df():
    df = every_dtype_frame()
    result = loaded(df, 4).get_table("df").to_df(list(df.columns))
    result = result.sort_values("id", ignore_index=True)
    expected = pd.DataFrame({
        "id": df["id"],
        "b": df["b"],
        "bn": df["bn"],
        "i8": df["i8"],
        "i16": df["i16"],
        "i32": df["i32"],
        "i64": df["i64"],
        "u8": df["u8"],
        "u16": df["u16"],
        "u32": df["u32"],
        "u64": df["u64"],
        "f32": pd.array([1.5, None, -2.25, 0.0], dtype="Float32"),
        "f32n": df["f32n"],
        "f64": pd.array([None, 1e300, -0.5, 2.0], dtype="Float64"),
        "f64n": df["f64n"],
        "dt": df["dt"].dt.floor("us"),
        "tz": df["tz"].dt.tz_convert("UTC").dt.tz_localize(None).dt.floor("us"),
        "td": pd.array([1, None, -5, 10**12], dtype="Int64"),
        "s": pd.Series(["short", None, "twelve bytes", "é Ω 😀 non-ascii"], dtype="object"),
        "o": pd.Series(["x", None, None, "numpy str of some length"], dtype="object"),
        "cat": pd.Series(["red", None, "a category name", "red"], dtype="object"),
    })
    pd.testing.assert_frame_equal(result, expected)


@pytest.mark.parametrize("threads", [1, 8])
@pytest.mark.parametrize("rows", [0, 1, 4095, 4096, 4097, 100_000])
def test_row_counts_across_morsels(rows, threads):
    ids = np.arange(rows, dtype="int64")
    df = pd.DataFrame({
        "id": ids,
        "half": pd.array([i if i % 2 == 0 else None for i in range(rows)], dtype="Int64"),
        "text": ["row number %d of the frame" % i for i in range(rows)],
    })
    got = rows_by_id(loaded(df, threads))
    assert got == [(i, i if i % 2 == 0 else None, "row number %d of the frame" % i) for i in range(rows)]


@pytest.mark.parametrize("step", [2, -1, -3])
def test_strided_views_load_like_their_contiguous_copies(step):
    base = pd.concat([every_dtype_frame()] * 1500, ignore_index=True)
    base["id"] = np.arange(len(base))
    view = base.iloc[::step]
    assert view["i16"].array._mask.strides[0] == step
    assert rows_by_id(loaded(view, 8)) == rows_by_id(loaded(view.copy(), 8))


def test_duplicate_and_non_string_labels_load_and_the_frame_is_unchanged():
    df = pd.DataFrame([[1, 2, 3, 4, 5, 6]], columns=["a", "a", 0, "a_1", "x", "X"])
    labels = list(df.columns)
    engine = loaded(df)
    assert engine.get_table("df").tuples() == [(1, 2, 3, 4, 5, 6)]
    assert list(df.columns) == labels


def test_made_names_that_collide_with_later_labels_stay_distinct():
    df = pd.DataFrame([[1, 2, 3]], columns=["a_1", "a", "A"])
    assert loaded(df).get_table("df").tuples() == [(1, 2, 3)]


def test_strings_are_copied_before_the_frame_goes_away():
    texts = ["exactly11by", "exactly12byt", "é" * 6, "Ω" * 6, "😀" * 3, "a" * 100]
    df = pd.DataFrame({"id": range(len(texts)), "text": ["".join(list(t)) for t in texts]})
    engine = loaded(df, 8)
    df["text"] = "replaced"
    del df
    gc.collect()
    scratch = ["%d overwrites freed memory" % i for i in range(10_000)]
    assert [row[1] for row in rows_by_id(engine)] == texts
    del scratch


def test_objects_convert_with_str_and_missing_markers_are_null():
    df = pd.DataFrame({"id": range(7), "o": ["x", None, pd.NA, float("nan"), 1.5, 5, pd.Timestamp("2020-01-01")]})
    assert [row[1] for row in rows_by_id(loaded(df, 8))] == ["x", None, None, None, "1.5", "5", "2020-01-01 00:00:00"]


@pytest.mark.parametrize("column, expected", [
    (pd.Categorical([1, 2, None]), [1.0, 2.0, None]),
    (pd.Categorical(["b", "a", "b"], categories=["b", "a"]), ["b", "a", "b"]),
    (pd.Series(["x", None], dtype="string").astype("category"), ["x", None]),
    (pd.to_datetime([-1, 1, -1001], unit="ns"), ["0", "0", "-1"]),
    (pd.Series([np.str_("numpy"), "plain"], dtype="object"), ["numpy", "plain"]),
    (pd.Series(["tab\tand\nnewline", "quote\"s"]), ["tab\tand\nnewline", "quote\"s"]),
], ids=["int-categories", "category-order", "string-categories", "ns-truncation", "str-subclass", "controls"])
def test_single_column_conversions(column, expected):
    df = pd.DataFrame({"id": range(len(expected)), "value": column})
    assert [row[1] for row in rows_by_id(loaded(df))] == expected


@pytest.mark.parametrize("alias, message", [
    ("", ALIAS_FIRST), ("Df", ALIAS_FIRST), ("1x", ALIAS_FIRST), ("_x", ALIAS_FIRST), ("été", ALIAS_FIRST),
    ("a b", ALIAS_LATER), ("x(Y) :- y(Y). x", ALIAS_LATER), ("aé", ALIAS_LATER),
])
def test_alias_must_be_a_plain_predicate_name(alias, message):
    engine = orvlog.db()
    with pytest.raises(RuntimeError) as error:
        engine.load_df(pd.DataFrame({"a": [1]}), alias)
    assert str(error.value) == message
    assert engine.get_output_predicates() == []


def test_alias_check_passes_lower_case_start():
    engine = orvlog.db()
    engine.load_df(pd.DataFrame({"a": [1]}), "x1")
    engine.load_df(pd.DataFrame({"a": [2]}), "df_Two")
    assert sorted(engine.get_output_predicates()) == [("df_Two", 1), ("x1", 1)]


def test_second_load_under_one_alias_fails_until_removed():
    engine = loaded(pd.DataFrame({"a": [1]}))
    with pytest.raises(RuntimeError, match="^Alias dataframe df already exist$"):
        engine.load_df(pd.DataFrame({"a": [2]}), "df")
    engine.remove_table("df", 1)
    engine.load_df(pd.DataFrame({"a": [3]}), "df")
    assert engine.get_table("df").tuples() == [(3,)]


class Unprintable:
    def __str__(self):
        raise ValueError("no text for this object")


@pytest.mark.parametrize("df, error, message", [
    (pd.DataFrame(), RuntimeError, "^Need a DataFrame with at least one column$"),
    (pd.DataFrame(index=range(3)), RuntimeError, "^Need a DataFrame with at least one column$"),
    (pd.DataFrame({"a": np.zeros(2, dtype="float16")}), RuntimeError, "^unsupported python type float16$"),
    (pd.DataFrame({"a": np.zeros(2, dtype="complex128")}), RuntimeError, "^unsupported python type complex128$"),
    (pd.DataFrame({"a": pd.Categorical([pd.Timestamp(0)])}), RuntimeError,
     "^unsupported python type datetime64\\[ns\\]$"),
    (pd.DataFrame({"a": ["x", Unprintable()]}), ValueError, "^no text for this object$"),
    (pd.DataFrame({"a": ["lone surrogate \ud800"]}), UnicodeEncodeError, "surrogates not allowed"),
    ({"a": [1]}, AttributeError, "has no attribute 'columns'"),
    (pd.Series([1]), AttributeError, "has no attribute 'columns'"),
])
def test_failed_load_leaves_the_alias_free(df, error, message):
    engine = orvlog.db()
    with pytest.raises(error, match=message):
        engine.load_df(df, "df")
    engine.load_df(pd.DataFrame({"a": [1]}), "df")
    assert engine.get_table("df").tuples() == [(1,)]


def test_scan_reads_only_frames_that_load_df_registered():
    df = pd.DataFrame({"a": [1]})
    engine = loaded(df)
    other_df = pd.DataFrame({"a": [2]})
    other = loaded(other_df)
    stranger = pd.DataFrame({"a": [1]})
    with pytest.raises(RuntimeError, match="^&pandas_scan reads only DataFrames registered by load_df"):
        engine.run("p(A) :- &pandas_scan(%d;;A). p(A)?" % id(stranger))
    with pytest.raises(RuntimeError, match="^&pandas_scan reads only DataFrames registered by load_df"):
        engine.run("p(A) :- &pandas_scan(%d;;A). p(A)?" % id(other_df))
    engine.run("p(A) :- &pandas_scan(%d;;A). p(A)?" % id(df))
    assert engine.get_table("p").tuples() == [(1,)]
    engine.remove_table("df", 1)
    with pytest.raises(RuntimeError, match="^&pandas_scan reads only DataFrames registered by load_df"):
        engine.run("q(A) :- &pandas_scan(%d;;A). q(A)?" % id(df))
    del other


def test_scan_outputs_must_match_the_columns():
    df = pd.DataFrame({"a": [1, 2]})
    engine = loaded(df)
    with pytest.raises(RuntimeError, match="^&pandas_scan reads a DataFrame of 1 columns into 2 output terms$"):
        engine.run("p(A, B) :- &pandas_scan(%d;;A, B). p(A, B)?" % id(df))


def test_distinct_db_keeps_equal_rows_once():
    engine = orvlog.db({"-d": "", "-t": "8"})
    engine.load_df(pd.DataFrame({"a": [1, 1, 2] * 3000, "s": ["same text, long"] * 9000}), "df")
    assert sorted(engine.get_table("df").tuples()) == [(1, "same text, long"), (2, "same text, long")]
