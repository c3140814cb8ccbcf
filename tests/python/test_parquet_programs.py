"""Programs over Parquet columns of every mapped type: filters, comparisons, arithmetic,
aggregates, joins and writing back, checked against values computed here."""
import datetime
import decimal
import random

import pandas as pd
import pytest

import orvlog
from parquet_interop import read_with_node, require_interop, write_with_node

ROWS = 600
EPOCH = datetime.datetime(1970, 1, 1)
MICROS_PER_DAY = 86_400_000_000


def sales_columns(first_id, seed):
    rng = random.Random(seed)
    ids = range(first_id, first_id + ROWS)

    def values(make):
        return [None if i % 11 == 5 else make(i) for i in ids]

    return [
        {"name": "id", "type": "int64", "values": [str(i) for i in ids]},
        {"name": "day", "type": "date", "values": values(lambda i: rng.randint(18000, 18010))},
        # Timestamps near the same days, some exactly at a midnight.
        {"name": "at", "type": "timestamp_us",
         "values": values(lambda i: str(rng.randint(18000, 18010) * MICROS_PER_DAY
                                        + rng.choice([0, 1, MICROS_PER_DAY // 2])))},
        {"name": "price", "type": "decimal", "precision": 9, "scale": 2,
         "values": values(lambda i: str(rng.randint(-50000, 50000)))},
        {"name": "cost", "type": "decimal", "precision": 18, "scale": 3,
         "values": values(lambda i: str(rng.randint(-500000, 500000)))},
        {"name": "small", "type": "decimal", "precision": 4, "scale": 1,
         "values": values(lambda i: str(rng.randint(-9999, 9999)))},
        {"name": "qty", "type": "uint16", "values": values(lambda i: rng.randint(0, 65535))},
        {"name": "name", "type": "string",
         "values": values(lambda i: rng.choice(["a\0b", "plain", "a name longer than twelve bytes"]))},
        {"name": "flag", "type": "bool", "values": values(lambda i: rng.random() < 0.5)},
    ]


@pytest.fixture(scope="module")
def sales(tmp_path_factory):
    """A folder of two files (one in a subfolder) and the rows as Python values."""
    require_interop()
    folder = tmp_path_factory.mktemp("sales")
    (folder / "more").mkdir()
    rows = []
    for index, (path, codec) in enumerate([(folder / "a.parquet", "ZSTD"), (folder / "more" / "b.parquet", "GZIP")]):
        columns = sales_columns(index * ROWS, seed=index)
        write_with_node(path, {"codec": codec, "version": "V2", "dictionary": True, "rowGroupSize": 256,
                               "columns": columns})
        for r in range(ROWS):
            rows.append({c["name"]: c["values"][r] for c in columns})
    for row in rows:
        row["id"] = int(row["id"])
        row["at"] = None if row["at"] is None else int(row["at"])
        for name, scale in (("price", 2), ("cost", 3), ("small", 1)):
            row[name] = None if row[name] is None else decimal.Decimal(row[name]).scaleb(-scale)
    return folder, rows


VARIABLES = "ID, DAY, AT, PRICE, COST, SMALL, QTY, NAME, FLAG"


def run(program, predicate, arity):
    db = orvlog.db({"-t": "4"})
    db.run(program)
    frame = db.get_table(predicate, arity).to_df()
    return sorted(tuple(None if pd.isna(v) else v for v in row) for row in frame.itertuples(index=False))


def ids(rows):
    return sorted((r["id"],) for r in rows)


def source(folder, path=None):
    return f'&read_parquet("{path or folder}";; {VARIABLES})'


def test_filters_on_constants_over_a_folder_and_a_glob(sales):
    folder, rows = sales
    for path in (folder, f"{folder}/**/*.parquet"):
        got = run(f"r(ID) :- {source(folder, path)}, QTY > 30000, PRICE <= 100.5.\nr(ID)?", "r", 1)
        want = ids(r for r in rows if r["qty"] is not None and r["qty"] > 30000 and r["price"] <= decimal.Decimal("100.5"))
        assert got == want


def test_date_against_timestamp_compares_instants(sales):
    folder, rows = sales

    def midnight(r):
        return r["day"] * MICROS_PER_DAY

    valid = [r for r in rows if r["day"] is not None and r["at"] is not None]
    assert run(f"r(ID) :- {source(folder)}, DAY < AT.\nr(ID)?", "r", 1) == ids(r for r in valid if midnight(r) < r["at"])
    equal = run(f"r(ID) :- {source(folder)}, DAY = AT.\nr(ID)?", "r", 1)
    assert equal == ids(r for r in valid if midnight(r) == r["at"]) and equal
    # A join of DATE keys with TIMESTAMP keys matches a day with the instant of its midnight.
    got = run(f"d(ID, DAY) :- {source(folder)}.\nt(K, AT) :- &read_parquet(\"{folder}\"; columns_mapping='K:id;AT:at'; K, AT).\n"
              "j(I, K) :- d(I, X), t(K, X).\nj(I, K)?", "j", 2)
    want = sorted((a["id"], b["id"]) for a in rows for b in rows
                  if a["day"] is not None and b["at"] is not None and a["day"] * MICROS_PER_DAY == b["at"])
    assert got == want and want


def test_decimals_of_different_scales_compare_and_compute_exactly(sales):
    folder, rows = sales
    valid = [r for r in rows if r["price"] is not None]
    assert run(f"r(ID) :- {source(folder)}, PRICE < COST.\nr(ID)?", "r", 1) == ids(r for r in valid if r["price"] < r["cost"])
    assert run(f"r(ID) :- {source(folder)}, SMALL = PRICE.\nr(ID)?", "r", 1) == ids(r for r in valid if r["small"] == r["price"])
    got = run(f"r(ID, S) :- {source(folder)}, S = PRICE + COST.\nr(ID, S)?", "r", 2)
    # A NULL operand gives a NULL sum.
    assert [i for i, _ in got] == sorted(r["id"] for r in rows)
    assert [v for _, v in got if v is not None] == pytest.approx(
        [float(r["price"] + r["cost"]) for r in sorted(valid, key=lambda r: r["id"])])


def test_aggregates_over_parquet_columns(sales):
    folder, rows = sales
    got = run(f"s(ID, QTY, PRICE) :- {source(folder)}.\n"
              "a(N, M, L) :- N = #count{I : s(I, Q, P)}, M = #max{Q : s(I, Q, P)}, L = #min{P : s(I, Q, P)}.\n"
              "a(N, M, L)?", "a", 3)
    want = (len(rows), max(r["qty"] for r in rows if r["qty"] is not None),
            float(min(r["price"] for r in rows if r["price"] is not None)))
    assert got == [want]


@pytest.mark.parametrize("codec", ["UNCOMPRESSED", "SNAPPY", "GZIP", "ZSTD"])
def test_written_folders_read_back(sales, tmp_path, codec):
    folder, rows = sales
    out = tmp_path / "out"
    db = orvlog.db({"-t": "4"})
    db.run(f"&write_parquet(\"{out}\"; codec='{codec}'; ID, NAME, QTY, FLAG) :- {source(folder)}.")
    db.run(f"r(ID, NAME, QTY, FLAG) :- &read_parquet(\"{out}\";; ID, NAME, QTY, FLAG).\nr(ID, NAME, QTY, FLAG)?")
    frame = db.get_table("r", 4).to_df()
    got = sorted(tuple(None if pd.isna(v) else v for v in row) for row in frame.itertuples(index=False))
    assert got == sorted((r["id"], r["name"], r["qty"], r["flag"]) for r in rows)
    # Every file the writer made is read identically by the independent reader.
    read_back = []
    for path in out.glob("*.parquet"):
        columns = read_with_node(path)
        read_back += [int(v) for v in columns["ID"]["values"]]
    assert sorted(read_back) == [r["id"] for r in sorted(rows, key=lambda r: r["id"])]


def test_overwrite_replaces_and_append_adds_files(tmp_path):
    out = tmp_path / "out"
    (tmp_path / "keep").mkdir()
    db = orvlog.db({"-t": "2"})
    db.load_df(pd.DataFrame({"x": [1, 2, 3]}), "p")
    write = "&write_parquet(\"{}\";{}; X) :- p(X)."
    db.run(write.format(out, ""))
    db.run(write.format(out, " mode='append'"))
    db.run(f"r(X, I) :- &read_parquet(\"{out}\";; X), I = 1.\nr(X, I)?")
    appended = {p.name for p in out.glob("*.parquet")}
    assert len(appended) >= 2
    (out / "mine.parquet").write_bytes(b"a file of the user's own")
    db.run(write.format(out, ""))
    # Overwrite removes the writer's earlier files and nothing else.
    assert not appended & {p.name for p in out.glob("*.parquet")}
    (out / "mine.parquet").unlink()
    assert {p.name for p in out.iterdir() if p.suffix == ".tmp"} == set()
    db.run(f"s(X) :- &read_parquet(\"{out}\";; X).\ns(X)?")
    assert sorted(db.get_table("s", 1).to_df().iloc[:, 0].tolist()) == [1, 2, 3]
    # A single file is never appended to: its rows would be lost.
    single = tmp_path / "single.parquet"
    db.run(f"&write_parquet(\"{single}\"; single_file=1; X) :- p(X).")
    with pytest.raises(RuntimeError, match="cannot append to the single file"):
        db.run(f"&write_parquet(\"{single}\"; single_file=1, mode='append'; X) :- p(X).")
    db.run(f"t(X) :- &read_parquet(\"{single}\";; X).\nt(X)?")
    assert sorted(db.get_table("t", 1).to_df().iloc[:, 0].tolist()) == [1, 2, 3]


def test_damaged_and_foreign_files_raise_errors_naming_the_file(tmp_path):
    bad = tmp_path / "bad.parquet"
    bad.write_bytes(b"this is not parquet at all")
    db = orvlog.db({"-t": "2"})
    with pytest.raises(RuntimeError, match=str(bad)):
        db.run(f"r(X) :- &read_parquet(\"{bad}\";; X).\nr(X)?")
    with pytest.raises(RuntimeError, match=r"nothing\": it does not exist"):
        db.run(f"r(X) :- &read_parquet(\"{tmp_path}/nothing\";; X).\nr(X)?")


def test_files_with_other_columns_are_refused_by_name(tmp_path):
    require_interop()
    write_with_node(tmp_path / "a.parquet", {"codec": "SNAPPY", "version": "V1", "dictionary": False,
                                            "rowGroupSize": 10, "columns": [{"name": "x", "type": "int32", "values": [1]}]})
    other = tmp_path / "b.parquet"
    write_with_node(other, {"codec": "SNAPPY", "version": "V1", "dictionary": False, "rowGroupSize": 10,
                            "columns": [{"name": "x", "type": "string", "values": ["1"]}]})
    db = orvlog.db({"-t": "2"})
    with pytest.raises(RuntimeError, match="has other columns or column types than"):
        db.run(f"r(X) :- &read_parquet(\"{tmp_path}\";; X).\nr(X)?")
