#include "python/numpy_result_conversion.hpp"

#include <algorithm>

#include "core/run_on_threads.hpp"
#include "core/vector_data.hpp"

namespace orvane::python {

namespace {

// Fewer chunks than this per thread are copied faster than a thread starts.
constexpr uint64 CHUNKS_PER_WORKER = 64;

} // namespace

NumpyResultConversion::NumpyResultConversion(const std::vector<LogicalType>& types, uint64 capacity)
    : capacity_(capacity) {
    columns_.reserve(types.size());
    for (const LogicalType& type : types) {
        columns_.emplace_back(type);
    }
    const bool oneType = std::all_of(types.begin(), types.end(), [&](const LogicalType& type) { return type == types[0]; });
    const char* shared = types.empty() || !oneType ? nullptr : NumpyResultColumn::blockDtype(types[0]);
    if (shared != nullptr) {
        // Pandas keeps columns of one dtype in one 2-D block: written there at once, the
        // DataFrame need not gather them into one afterwards.
        pybind11::array block(pybind11::dtype(shared),
                              std::vector<pybind11::ssize_t>{static_cast<pybind11::ssize_t>(types.size()),
                                                             static_cast<pybind11::ssize_t>(capacity_)});
        for (uint64 i = 0; i < columns_.size(); i++) {
            columns_[i].initializeInBlock(block, i, capacity_);
        }
        block_ = std::move(block);
        return;
    }
    for (NumpyResultColumn& column : columns_) {
        column.initialize(capacity_);
    }
}

pybind11::object NumpyResultConversion::finishBlock() {
    if (!block_ || columns_.empty()) {
        return pybind11::none();
    }
    for (const NumpyResultColumn& column : columns_) {
        if (!column.inBlock() || column.hasNull()) {
            return pybind11::none();
        }
    }
    // The written part of every row, transposed: a view, no copy.
    pybind11::object rows = block_[pybind11::make_tuple(pybind11::slice(pybind11::none(), pybind11::none(), pybind11::none()),
                                                        pybind11::slice(0, static_cast<pybind11::ssize_t>(rowCount_), 1))];
    return rows.attr("T");
}

void NumpyResultConversion::reserve(uint64 rows) {
    if (capacity_ >= rows) {
        return;
    }
    // Rows may have been added since the capacity was taken from the row count.
    while (capacity_ < rows) {
        capacity_ = capacity_ == 0 ? STANDARD_VECTOR_SIZE : capacity_ * 2;
    }
    for (NumpyResultColumn& column : columns_) {
        if (column.inBlock()) {
            column.leaveBlock(capacity_, rowCount_);
        } else {
            column.resize(capacity_);
        }
    }
    block_ = pybind11::object();
}

void NumpyResultConversion::append(DataChunk& chunk) {
    reserve(rowCount_ + chunk.count);
    for (uint64 i = 0; i < columns_.size(); i++) {
        columns_[i].append(chunk.columns[i], chunk.count, rowCount_);
    }
    rowCount_ += chunk.count;
}

void NumpyResultConversion::appendChunks(const std::vector<DataChunk*>& chunks, uint64 threads) {
    const uint64 width = columns_.size();
    std::vector<uint64> offsets(chunks.size());
    uint64 total = rowCount_;
    for (uint64 k = 0; k < chunks.size(); k++) {
        offsets[k] = total;
        total += chunks[k]->count;
    }
    reserve(total);
    // Views and masks are made here, with the interpreter lock; text is written here too.
    std::vector<VectorData> views(chunks.size() * width);
    for (uint64 k = 0; k < chunks.size(); k++) {
        for (uint64 c = 0; c < width; c++) {
            VectorData& view = views[k * width + c];
            chunks[k]->columns[c].orrify(chunks[k]->count, view);
            columns_[c].prepareFor(view);
            if (columns_[c].writesObjects() && columns_[c].write(view, chunks[k]->count, offsets[k])) {
                columns_[c].noteNull();
            }
        }
    }
    // Each worker copies a contiguous run of chunks, so every output element has one writer.
    const uint64 workers = std::max<uint64>(1, std::min<uint64>(threads, chunks.size() / CHUNKS_PER_WORKER));
    std::vector<uint8> sawNull(workers * width, 0);
    auto copyRun = [&](uint64 worker) {
        const uint64 first = chunks.size() * worker / workers;
        const uint64 last = chunks.size() * (worker + 1) / workers;
        for (uint64 k = first; k < last; k++) {
            for (uint64 c = 0; c < width; c++) {
                if (!columns_[c].writesObjects() &&
                    columns_[c].write(views[k * width + c], chunks[k]->count, offsets[k])) {
                    sawNull[worker * width + c] = 1;
                }
            }
        }
    };
    {
        // A failure is raised once the Python lock is held again.
        pybind11::gil_scoped_release release;
        runOnThreads(workers, copyRun);
    }
    for (uint64 worker = 0; worker < workers; worker++) {
        for (uint64 c = 0; c < width; c++) {
            if (sawNull[worker * width + c] != 0) {
                columns_[c].noteNull();
            }
        }
    }
    rowCount_ = total;
}

} // namespace orvane::python
