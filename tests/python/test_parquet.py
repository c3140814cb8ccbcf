import datetime
import decimal
import random

import numpy as np
import pandas as pd
import pytest

import orvlog
from parquet_interop import read_with_node, require_interop, write_with_node

CODECS = ["UNCOMPRESSED", "SNAPPY", "GZIP", "ZSTD"]
ROWS = 2500
EPOCH = datetime.datetime(1970, 1, 1)


def make_columns(seed):
    """Columns of every type the reader maps, with NULLs, as the node writer's layout wants them."""
    rng = random.Random(seed)

    def values(make):
        return [None if i % 7 == 3 else make(i) for i in range(ROWS)]

    return [
        {"name": "id", "type": "int64", "values": [str(i) for i in range(ROWS)]},
        {"name": "i32", "type": "int32", "values": values(lambda i: rng.randint(-2**31, 2**31 - 1))},
        {"name": "i64", "type": "int64", "values": values(lambda i: str(rng.randint(-2**63, 2**63 - 1)))},
        {"name": "u8", "type": "uint8", "values": values(lambda i: rng.randint(0, 255))},
        {"name": "u16", "type": "uint16", "values": values(lambda i: rng.randint(0, 65535))},
        {"name": "u32", "type": "uint32", "values": values(lambda i: rng.randint(0, 2**32 - 1))},
        {"name": "u64", "type": "uint64", "values": values(lambda i: str(rng.randint(0, 2**64 - 1)))},
        {"name": "f32", "type": "float", "values": values(lambda i: float(np.float32(rng.uniform(-1e6, 1e6))))},
        {"name": "f64", "type": "double", "values": values(lambda i: rng.uniform(-1e12, 1e12))},
        {"name": "flag", "type": "bool", "values": values(lambda i: rng.random() < 0.5)},
        {"name": "day", "type": "date", "values": values(lambda i: rng.randint(-20000, 40000))},
        {"name": "ms", "type": "timestamp_ms", "values": values(lambda i: str(rng.randint(-4 * 10**12, 4 * 10**12)))},
        {"name": "us", "type": "timestamp_us", "values": values(lambda i: str(rng.randint(-4 * 10**15, 4 * 10**15)))},
        {"name": "text", "type": "string",
         "values": values(lambda i: rng.choice(["short", "nul\0inside", "a value longer than twelve bytes " + str(i % 50)]))},
        {"name": "d4", "type": "decimal", "precision": 4, "scale": 1, "values": values(lambda i: str(rng.randint(-9999, 9999)))},
        {"name": "d9", "type": "decimal", "precision": 9, "scale": 2,
         "values": values(lambda i: str(rng.randint(-999999999, 999999999)))},
        {"name": "d18", "type": "decimal", "precision": 18, "scale": 3,
         "values": values(lambda i: str(rng.randint(-10**17, 10**17)))},
    ]


def expected_value(column, raw):
    """The value the engine's to_df gives for one value of the layout."""
    if raw is None:
        return None
    kind = column["type"]
    if kind == "date":
        return pd.Timestamp(EPOCH + datetime.timedelta(days=raw))
    if kind == "timestamp_ms":
        return pd.Timestamp(int(raw) * 1_000_000)
    if kind == "timestamp_us":
        return pd.Timestamp(int(raw) * 1000)
    if kind == "decimal":
        return float(decimal.Decimal(raw).scaleb(-column["scale"]))
    if kind in ("int64", "uint64"):
        return int(raw)
    return raw


def engine_rows(db, program, predicate, arity):
    db.run(program)
    frame = db.get_table(predicate, arity).to_df()
    return frame.sort_values(frame.columns[0]).reset_index(drop=True)


def cell(value):
    return None if value is pd.NA or value is pd.NaT or (isinstance(value, float) and np.isnan(value)) else value


@pytest.mark.parametrize("codec", CODECS)
@pytest.mark.parametrize("version", ["V1", "V2"])
@pytest.mark.parametrize("dictionary", [False, True])
def test_engine_reads_files_of_an_independent_writer(tmp_path, codec, version, dictionary):
    require_interop()
    columns = make_columns(seed=hash((codec, version, dictionary)) % 1000)
    path = tmp_path / "independent.parquet"
    write_with_node(path, {"codec": codec, "version": version, "dictionary": dictionary, "rowGroupSize": 1000,
                           "columns": columns})
    names = ", ".join(c["name"].upper() for c in columns)
    db = orvlog.db({"-t": "4"})
    frame = engine_rows(db, f'r({names}) :- &read_parquet("{path}";; {names}).\nr({names})?', "r", len(columns))
    assert len(frame) == ROWS
    for index, column in enumerate(columns):
        got = [cell(v) for v in frame.iloc[:, index]]
        want = [expected_value(column, v) for v in column["values"]]
        if column["type"] in ("float", "decimal"):
            assert got == pytest.approx(want, rel=1e-12, nan_ok=False), column["name"]
        else:
            assert got == want, column["name"]


@pytest.mark.parametrize("codec", CODECS)
def test_independent_reader_reads_what_the_engine_writes(tmp_path, codec):
    require_interop()
    columns = make_columns(seed=7)
    source = tmp_path / "source.parquet"
    write_with_node(source, {"codec": "UNCOMPRESSED", "version": "V1", "dictionary": False, "rowGroupSize": 100000,
                             "columns": columns})
    names = ", ".join(c["name"].upper() for c in columns)
    out = tmp_path / "written.parquet"
    db = orvlog.db({"-t": "4"})
    db.run(f'&write_parquet("{out}"; codec=\'{codec}\', single_file=1; {names}) :- '
           f'&read_parquet("{source}";; {names}).')
    result = read_with_node(out)
    order = sorted(range(ROWS), key=lambda i: int(result["ID"]["values"][i]))
    written_types = {
        "int32": "Int32", "int64": "Int64", "uint8": "Uint8", "uint16": "Uint16", "uint32": "Uint32",
        "uint64": "Uint64", "float": "Float32", "double": "Float64", "bool": "Bool", "string": "Utf8",
        # Dates are written as days, timestamps as INT96 instants, decimals as their exact integers in
        # INT32 (up to 9 digits) or INT64.
        "date": "Date32<DAY>", "timestamp_ms": "Timestamp<NANOSECOND>", "timestamp_us": "Timestamp<NANOSECOND>"}
    for column in columns:
        got = result[column["name"].upper()]
        if column["type"] == "decimal":
            width = 9 if column["precision"] <= 9 else 18
            assert got["type"] == f"Decimal[{width}e+{column['scale']}]", column["name"]
        else:
            assert got["type"] == written_types[column["type"]], column["name"]
        values = [got["values"][i] for i in order]
        want = [expected_value(column, v) for v in column["values"]]
        if column["type"] == "date":
            # The reader gives days as milliseconds since the epoch.
            want = [None if v is None else v * 86_400_000 for v in column["values"]]
        elif column["type"] == "decimal":
            # The unscaled integers, exactly as the layout gave them.
            want = column["values"]
        elif column["type"] in ("timestamp_ms", "timestamp_us"):
            # The reader gives instants as milliseconds, with the sub-millisecond part as a fraction.
            want = [None if w is None else w.value / 1_000_000 for w in want]
        elif column["type"] in ("int64", "uint64", "int32", "uint8", "uint16", "uint32"):
            values = [None if v is None else int(v) for v in values]
        if column["type"] in ("float", "double", "timestamp_ms", "timestamp_us"):
            assert values == pytest.approx(want, rel=1e-15, abs=1e-6), column["name"]
        else:
            assert values == want, column["name"]
