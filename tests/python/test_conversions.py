import numpy as np
import pandas as pd
import pytest

from helpers import db

# (literal in a fact, its value in Python, the column's dtype without NULLs, with a NULL)
PROGRAM_TYPES = [
    ("-5", -5, "int8", "Int8"),
    ("-300", -300, "int16", "Int16"),
    ("-70000", -70000, "int32", "Int32"),
    ("-5000000000", -5000000000, "int64", "Int64"),
    ("5", 5, "uint8", "UInt8"),
    ("300", 300, "uint16", "UInt16"),
    ("70000", 70000, "uint32", "UInt32"),
    ("18446744073709551615", 2**64 - 1, "uint64", "UInt64"),
    ("2.25", 2.25, "float64", "Float64"),
    ("abc", "abc", "object", "object"),
]


@pytest.mark.parametrize("literal, value, dtype, null_dtype", PROGRAM_TYPES)
def test_program_values(literal, value, dtype, null_dtype):
    d = db()
    d.run(f"v({literal}). w({literal}). w(NULL). e({literal}). none(X) :- e(X), X != X.")
    plain = d.get_table("v")
    assert plain.tuples() == [(value,)]
    assert type(plain.tuples()[0][0]) is type(value)
    frame = plain.to_df(["c"])
    assert str(frame["c"].dtype) == dtype and frame["c"][0] == value

    with_null = d.get_table("w")
    assert sorted(with_null.tuples(), key=lambda row: row[0] is None) == [(value,), (None,)]
    column = with_null.to_df(["c"])["c"]
    assert str(column.dtype) == null_dtype
    assert column.isna().sum() == 1 and column.dropna().tolist() == [value]

    empty = d.get_table("none").to_df(["c"])
    assert len(empty) == 0 and str(empty["c"].dtype) == dtype


def test_all_null_column_keeps_masked_dtype():
    d = db()
    d.run("t(1, NULL). t(2, NULL). t(3, 4).")
    frame = d.get_table("t").to_df()
    assert frame["COL_1"].isna().tolist() == [True, True, False]
    assert frame["COL_1"].tolist()[2] == 4


@pytest.mark.parametrize("text", ["", "a", "ascii only text longer than twelve bytes", "wörd", "€uro", "😀 face",
                                  "ä" * 70, "x" * 20 + "\U0010FFFF" * 40])
def test_strings_roundtrip_in_both_forms(text):
    d = db()
    d.load_df(pd.DataFrame({"s": [text, None]}), "s")
    table = d.get_table("s")
    assert table.tuples() == [(text,), (None,)]
    assert table.to_df(["s"])["s"].tolist() == [text, None]


def test_dataframe_types_in_both_forms():
    frame = pd.DataFrame({
        "b": [True, False],
        "f": np.array([1.5, -2.5], dtype="float32"),
        "t": pd.to_datetime(["2020-01-01", "1969-12-31 23:59:59.5"]),
        "u": np.array([1, 2**64 - 1], dtype="uint64"),
    })
    d = db()
    d.load_df(frame, "x")
    table = d.get_table("x")
    rows = table.tuples()
    assert rows[0][:2] == (True, 1.5) and rows[1][:2] == (False, -2.5)
    assert type(rows[0][0]) is bool
    # Timestamps come back as their microsecond count, as text.
    assert [r[2] for r in rows] == ["1577836800000000", "-500000"]
    assert [r[3] for r in rows] == [1, 2**64 - 1]
    result = table.to_df(["b", "f", "t", "u"])
    assert [str(t) for t in result.dtypes] == ["bool", "float32", "datetime64[ns]", "uint64"]
    pd.testing.assert_frame_equal(result, frame)


def test_dataframe_nulls_in_both_forms():
    frame = pd.DataFrame({
        "i": pd.array([1, None], dtype="Int32"),
        "d": pd.array([1.5, None], dtype="Float64"),
        "b": pd.array([True, None], dtype="boolean"),
        "t": pd.to_datetime(["2020-01-01", None]),
    })
    d = db()
    d.load_df(frame, "x")
    table = d.get_table("x")
    assert table.tuples() == [(1, 1.5, True, "1577836800000000"), (None, None, None, None)]
    result = table.to_df(["i", "d", "b", "t"])
    assert [str(t) for t in result.dtypes] == ["Int32", "Float64", "boolean", "datetime64[ns]"]
    assert result["t"][1] is pd.NaT
    pd.testing.assert_frame_equal(result, frame)


def test_empty_dataframe_keeps_dtypes():
    frame = pd.DataFrame({
        "b": pd.Series([], dtype=bool),
        "t": pd.Series([], dtype="datetime64[ns]"),
        "u": pd.Series([], dtype="uint16"),
        "f": pd.Series([], dtype="float32"),
        "s": pd.Series([], dtype=object),
    })
    d = db()
    d.load_df(frame, "x")
    table = d.get_table("x")
    assert table.tuples() == [] and len(table) == 0
    assert [str(t) for t in table.to_df().dtypes] == ["bool", "datetime64[ns]", "uint16", "float32", "object"]


def test_column_names():
    d = db()
    d.run("p(1, 2).")
    table = d.get_table("p")
    assert list(table.to_df().columns) == ["COL_0", "COL_1"]
    with pytest.raises(ValueError, match=r"^col_names size \(1\) does not match column count \(2\)$"):
        table.to_df(["a"])
    assert table.to_df(["a", "a"]).to_dict("list") == {"a": [2]}
    assert table.to_df(col_names=["x", "y"]).to_dict("list") == {"x": [1], "y": [2]}
