// The independent Parquet implementation of the interoperability tests, run with node:
//   node parquet_interop.mjs write <layout.json> <out.parquet>   writes the columns of the layout
//   node parquet_interop.mjs read <file.parquet>               prints the file's columns as JSON
//   node parquet_interop.mjs count <file.parquet>...           prints rows and read seconds
// The layout names the codec, page version, dictionary use and columns ({name, type, values}),
// with 64-bit integers and decimals given as strings and NULLs as null.
import { readFileSync, writeFileSync } from "node:fs";
import { createRequire } from "node:module";

const require = createRequire(process.env.PARQUET_INTEROP_MODULES + "/");
const arrow = require("apache-arrow");
const wasm = require("parquet-wasm/node");

function nullBitmap(values) {
  const bitmap = new Uint8Array(Math.ceil(values.length / 8));
  values.forEach((v, i) => { if (v !== null) bitmap[i >> 3] |= 1 << (i & 7); });
  return bitmap;
}

function fixedWidth(type, ArrayType, values, convert) {
  const data = new ArrayType(values.length);
  values.forEach((v, i) => { if (v !== null) data[i] = convert(v); });
  return arrow.makeVector(arrow.makeData({
    type, length: values.length, nullCount: values.filter((v) => v === null).length,
    nullBitmap: nullBitmap(values), data,
  }));
}

// Unscaled decimal digits as four little-endian 32-bit words of a 128-bit two's complement.
function decimalWords(values) {
  const words = new Uint32Array(values.length * 4);
  values.forEach((v, i) => {
    if (v === null) return;
    let n = BigInt.asUintN(128, BigInt(v));
    for (let w = 0; w < 4; w++) { words[i * 4 + w] = Number(n & 0xffffffffn); n >>= 32n; }
  });
  return words;
}

function column({ type, values, precision, scale }) {
  const big = (v) => BigInt(v);
  switch (type) {
    case "int32": return fixedWidth(new arrow.Int32(), Int32Array, values, Number);
    case "int64": return fixedWidth(new arrow.Int64(), BigInt64Array, values, big);
    case "uint8": return fixedWidth(new arrow.Uint8(), Uint8Array, values, Number);
    case "uint16": return fixedWidth(new arrow.Uint16(), Uint16Array, values, Number);
    case "uint32": return fixedWidth(new arrow.Uint32(), Uint32Array, values, Number);
    case "uint64": return fixedWidth(new arrow.Uint64(), BigUint64Array, values, big);
    case "float": return fixedWidth(new arrow.Float32(), Float32Array, values, Number);
    case "double": return fixedWidth(new arrow.Float64(), Float64Array, values, Number);
    case "date": return fixedWidth(new arrow.DateDay(), Int32Array, values, Number);
    case "timestamp_ms": return fixedWidth(new arrow.TimestampMillisecond(), BigInt64Array, values, big);
    case "timestamp_us": return fixedWidth(new arrow.TimestampMicrosecond(), BigInt64Array, values, big);
    case "bool": return arrow.vectorFromArray(values, new arrow.Bool());
    case "string": return arrow.vectorFromArray(values, new arrow.Utf8());
    case "decimal": {
      const type = new arrow.Decimal(scale, precision, 128);
      return arrow.makeVector(arrow.makeData({
        type, length: values.length, nullCount: values.filter((v) => v === null).length,
        nullBitmap: nullBitmap(values), data: decimalWords(values),
      }));
    }
    default: throw new Error("unknown column type " + type);
  }
}

function write(layoutPath, outPath) {
  const layout = JSON.parse(readFileSync(layoutPath, "utf8"));
  const columns = {};
  for (const c of layout.columns) columns[c.name] = column(c);
  const table = new arrow.Table(columns);
  const properties = new wasm.WriterPropertiesBuilder()
    .setCompression(wasm.Compression[layout.codec])
    .setWriterVersion(wasm.WriterVersion[layout.version])
    .setDictionaryEnabled(layout.dictionary)
    // Values not in a dictionary are PLAIN, also in v2 pages.
    .setEncoding(wasm.Encoding.PLAIN)
    .setMaxRowGroupSize(layout.rowGroupSize)
    .build();
  const bytes = wasm.writeParquet(wasm.Table.fromIPCStream(arrow.tableToIPC(table, "stream")), properties);
  writeFileSync(outPath, bytes);
}

function text(value) {
  if (value === null || value === undefined) return null;
  if (typeof value === "bigint") return value.toString();
  if (value instanceof Uint32Array) {
    let n = 0n;
    for (let w = 3; w >= 0; w--) n = (n << 32n) | BigInt(value[w]);
    return BigInt.asIntN(128, n).toString();
  }
  return value;
}

function read(path) {
  const table = arrow.tableFromIPC(wasm.readParquet(readFileSync(path)).intoIPCStream());
  const result = {};
  for (const field of table.schema.fields) {
    const vector = table.getChild(field.name);
    const values = [];
    for (let i = 0; i < vector.length; i++) values.push(text(vector.get(i)));
    result[field.name] = { type: field.type.toString(), values };
  }
  process.stdout.write(JSON.stringify(result));
}

// Decodes every file into Arrow columns: the reference reading time of the benchmarks.
function count(...paths) {
  const started = process.hrtime.bigint();
  let rows = 0;
  for (const path of paths) {
    const table = wasm.readParquet(readFileSync(path));
    for (const batch of table.recordBatches()) rows += batch.numRows;
    table.free();
  }
  const seconds = Number(process.hrtime.bigint() - started) / 1e9;
  process.stdout.write(JSON.stringify({ rows, seconds }));
}

const [command, ...args] = process.argv.slice(2);
if (command === "write") write(...args);
else if (command === "read") read(...args);
else if (command === "count") count(...args);
else throw new Error("usage: write <layout.json> <out.parquet> | read <file.parquet> | count <file.parquet>...");
