// The merge of records by their instants: a heap of the files' next records.
#include "merge.h"

#include <algorithm>
#include <cstdint>

namespace kelvane {
namespace {

struct Head {
    RecordChunk chunk;
    std::size_t record = 0;  // the next of chunk.records
    std::size_t from = 0;    // where its bytes start
    bool done = false;
};

// Whether the record at the head of `a` (the a-th source) goes before that of `b`.
bool before(const Head& a, std::size_t ia, const Head& b, std::size_t ib) {
    const Instant& ta = a.chunk.records[a.record].t;
    const Instant& tb = b.chunk.records[b.record].t;
    return ta < tb || (ta == tb && ia < ib);
}

}  // namespace

bool mergeRecords(const std::vector<RecordSource*>& sources, const MergeSink& sink) {
    std::vector<Head> heads(sources.size());
    // The next record of source k, fetching chunks as they are used up;
    // false once it has none.
    auto fill = [&](std::size_t k) {
        Head& h = heads[k];
        while (h.record == h.chunk.records.size()) {
            // A chunk's messages once its records are out.
            if (!h.chunk.messages.empty()) {
                sink.messages(h.chunk.messages);
                h.chunk.messages.clear();
            }
            if (h.done) {
                return false;
            }
            h.record = 0;
            h.from = 0;
            h.done = !sources[k]->next(h.chunk);  // the last may still bring messages
        }
        return true;
    };
    // A min-heap of the sources with a next record, by its instant and their order.
    std::vector<std::size_t> heap;
    for (std::size_t k = 0; k < sources.size(); ++k) {
        if (fill(k)) {
            heap.push_back(k);
        }
    }
    auto later = [&](std::size_t a, std::size_t b) { return before(heads[b], b, heads[a], a); };
    std::make_heap(heap.begin(), heap.end(), later);
    while (!heap.empty()) {
        std::pop_heap(heap.begin(), heap.end(), later);
        const std::size_t k = heap.back();
        heap.pop_back();
        // The source's records go out while they come before every other's
        // next, and a record's parts all at once.
        for (;;) {
            Head& h = heads[k];
            const Record& r = h.chunk.records[h.record];
            if (!sink.write(std::string_view(h.chunk.bytes).substr(h.from, r.end - h.from))) {
                return false;
            }
            const bool continues = r.continues;
            h.from = r.end;
            ++h.record;
            if (!fill(k)) {
                break;
            }
            if (!continues && !heap.empty() && !before(heads[k], k, heads[heap.front()], heap.front())) {
                heap.push_back(k);
                std::push_heap(heap.begin(), heap.end(), later);
                break;
            }
        }
    }
    return true;
}

}  // namespace kelvane
