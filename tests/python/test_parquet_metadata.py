"""Aggregates that the footers answer: with the data pages destroyed, a folded aggregate still
gets its answer, and one that must be evaluated fails on the pages."""
import struct

import pytest

import orvlog
from parquet_interop import require_interop, write_with_node

COLUMNS = [
    {"name": "id", "type": "int64", "values": ["3", "1", "2", "3", "-7", None]},
    {"name": "u", "type": "uint64", "values": ["18446744073709551615", "0", None, "5", "5", "6"]},
    {"name": "day", "type": "date", "values": [10, -1, 5, None, 3, 3]},
    {"name": "name", "type": "string", "values": ["b", "a", "c", None, "a", "b"]},
]


def destroy_pages(path):
    """Keeps magic, footer and footer length; every page byte becomes 0xFF."""
    data = bytearray(path.read_bytes())
    footer = struct.unpack("<I", data[-8:-4])[0]
    start = len(data) - 8 - footer
    data[4:start] = b"\xff" * (start - 4)
    path.write_bytes(bytes(data))


@pytest.fixture()
def files(tmp_path):
    require_interop()
    intact = tmp_path / "intact.parquet"
    write_with_node(intact, {"codec": "SNAPPY", "version": "V1", "dictionary": False, "rowGroupSize": 4,
                             "columns": COLUMNS})
    broken = tmp_path / "broken" / "pages.parquet"
    broken.parent.mkdir()
    broken.write_bytes(intact.read_bytes())
    destroy_pages(broken)
    return intact, broken


def single(db, program, predicate, arity):
    db.run(program)
    return db.get_table(predicate, arity).to_df().values.tolist()


def test_min_and_max_come_from_the_statistics(files):
    intact, broken = files
    for path in (intact, broken):
        db = orvlog.db({"-t": "2"})
        assert single(db, f'a(M) :- M = #max{{U : &read_parquet("{path}";; U)}}.\na(M)?', "a", 1) == \
            [[18446744073709551615]]
        assert single(db, f'b(M) :- M = #min{{ID : &read_parquet("{path}";; ID)}}.\nb(M)?', "b", 1) == [[-7]]
        # A variable named through columns_mapping reads the mapped column.
        assert single(db, f'c(M) :- M = #min{{X : &read_parquet("{path}"; columns_mapping=\'X:u\'; X)}}.\nc(M)?',
                      "c", 1) == [[0]]


def test_aggregates_the_footer_cannot_prove_are_evaluated(files):
    intact, broken = files
    db = orvlog.db({"-t": "2"})
    # Strings have no numeric bounds, a sum needs every value, a folder may hold several files.
    for program in (f'a(M) :- M = #max{{NAME : &read_parquet("{broken}";; NAME)}}.\na(M)?',
                    f'a(M) :- M = #sum{{ID : &read_parquet("{broken}";; ID)}}.\na(M)?',
                    f'p(ID) :- &read_parquet("{broken}";; ID).\na(M) :- M = #max{{I : p(I)}}.\na(M)?'):
        with pytest.raises(RuntimeError, match="Corrupt Parquet file"):
            orvlog.db({"-t": "2"}).run(program)
    assert single(db, f'a(M) :- M = #max{{NAME : &read_parquet("{intact}";; NAME)}}.\na(M)?',
                  "a", 1) == [["c"]]


def test_a_count_of_rows_comes_from_the_row_counts(files):
    intact, broken = files
    db = orvlog.db({"-t": "2"})
    counted = "p(1, ID) :- &read_parquet(\"{}\";; ID).\nc(N) :- N = #count{{K, #ID : p(K, I)}}.\nc(N)?"
    assert single(db, counted.format(intact), "c", 1) == [[6]]
    assert single(orvlog.db({"-t": "2"}), counted.format(broken.parent), "c", 1) == [[6]]
    # Counting distinct values is no row count: evaluated, it gives 1.
    distinct = "q(1, ID) :- &read_parquet(\"{}\";; ID).\nd(N) :- N = #count{{K : q(K, I)}}.\nd(N)?"
    assert single(db, distinct.format(intact), "d", 1) == [[1]]
    with pytest.raises(RuntimeError, match="Corrupt Parquet file"):
        db.run(distinct.format(broken))
    # A predicate the program shows is not removed, so its rows are read.
    shown = "r(1, ID) :- &read_parquet(\"{}\";; ID).\ne(N) :- N = #count{{K, #ID : r(K, I)}}.\ne(N)?\nr(K, I)?"
    with pytest.raises(RuntimeError, match="Corrupt Parquet file"):
        db.run(shown.format(broken))
