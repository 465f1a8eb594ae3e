// --merge: a file's blocks converted in its order, grouped into records and
// handed on in chunks; a thread a file where the zones can be copied.
#include "merge_stream.h"

#include <cstring>
#include <deque>
#include <functional>
#include <utility>

#include "modes/date_rewriter.h"
#include "modes/in_text_mode.h"
#include "raw_io.h"
#include "stream.h"
#include "text/merge.h"
#include "text/records.h"
#include "threads.h"

namespace kelvane {
namespace {

// One file's records, converted as they are asked for.
class FileRecords final : public RecordSource {
public:
    FileRecords(NamedFile& file, const Options& options, const RunSetup& setup, ZoneSource& zone)
        : file_(file),
          setup_(setup),
          mode_(options, setup, zone),
          reader_(*file.input, false) {  // a byte-order mark has no place amid other files' lines
        mode_.keepKeys(&keys_);
    }

    bool next(RecordChunk& chunk) override {
        chunk.clear();
        while (chunk.records.empty() && !ended_) {
            const std::string_view block = reader_.next();
            chunk.caughtUp = reader_.caughtUp();
            if (block.empty()) {
                builder_.finish(chunk);
                chunk.messages.append(heldMessages_);
                heldMessages_.clear();
                ended_ = true;
                readError_ = reader_.error();
                readFailure_ = reader_.failure();
                break;
            }
            keys_.clear();
            lines_.clear();
            blockMessages_.clear();
            allConverted_ &= convertBlock(mode_, block, number_, lines_, blockMessages_, file_.place());
            if (setup_.dates) {
                setup_.dates->carry->settle(number_);  // in order: it holds
            }
            number_ += linesIn(block);
            const std::size_t records = chunk.records.size();
            if (file_.prefix.empty()) {
                builder_.add(lines_.view(), keys_, chunk);
            } else {
                prefixed_.clear();
                prefixLines(lines_.view(), file_.prefix, prefixed_);
                for (std::size_t k = 0; k < keys_.size(); ++k) {
                    keys_[k].end += (k + 1) * file_.prefix.size();
                }
                builder_.add(prefixed_.view(), keys_, chunk);
            }
            // A chunk's messages go out after its records: those of lines
            // still held wait for the chunk that puts them. The lines held
            // before this block are in the first record put, if any; this
            // block's last line is held unless nothing is.
            if (chunk.records.size() > records) {
                chunk.messages.append(heldMessages_);
                heldMessages_.clear();
            }
            (builder_.holds() ? heldMessages_ : chunk.messages).append(blockMessages_);
        }
        return !chunk.records.empty();
    }

    bool allConverted() const { return allConverted_; }
    int readError() const { return readError_; }
    const std::string& readFailure() const { return readFailure_; }

private:
    NamedFile& file_;
    const RunSetup& setup_;
    InTextMode mode_;
    BlockReader reader_;
    RecordBuilder builder_;
    std::vector<LineKey> keys_;
    LineBuffer lines_, prefixed_;
    std::string blockMessages_, heldMessages_;  // heldMessages_: of lines in the record held
    std::size_t number_ = 1;
    bool ended_ = false, allConverted_ = true;
    int readError_ = 0;
    std::string readFailure_;
};

// The merge takes the files' chunks unevenly: with 3 ahead, 8 files of
// RFC 3339 lines kept 1.5 cores busy (0.59 s), with 16 four (0.29 s).
constexpr std::size_t kAhead = 16;

// Chunks given back hold their bytes' room for the next, up to a block's
// lines many times over; a long record's part's room is let go.
constexpr std::size_t kMostKept = std::size_t{1} << 20;

// A file's records made ahead on a thread of its own, a few chunks at most.
class ThreadedRecords final : public RecordSource {
public:
    // `beforeWait`: called before next() waits for the file, outside its lock.
    ThreadedRecords(FileRecords& records, std::function<void()> beforeWait)
        : records_(records), beforeWait_(std::move(beforeWait)) {}
    ThreadedRecords(const ThreadedRecords&) = delete;
    ThreadedRecords& operator=(const ThreadedRecords&) = delete;
    ~ThreadedRecords() {
        {
            Held held(lock_);
            stopping_ = true;
            wakeup_.wakeAll();
        }
        thread_.join();
    }

    // False if no thread could be started: the records are then made as asked.
    bool start() {
        return thread_.start([](void* self) { static_cast<ThreadedRecords*>(self)->run(); }, this);
    }

    bool next(RecordChunk& chunk) override {
        bool waits = false;
        {
            Held held(lock_);
            waits = ready_.empty() && !ended_;
        }
        // Only a file that waits for its input holds up what is known: the
        // rest is written a large piece at a time.
        if (waits && caughtUp_) {
            beforeWait_();
        }
        Held held(lock_);
        while (ready_.empty() && !ended_) {
            wakeup_.wait(lock_);
        }
        if (ready_.empty()) {
            chunk.clear();
            return false;
        }
        // The chunk given back is the next to fill: its memory is used again.
        std::swap(chunk, ready_.front().chunk);
        caughtUp_ = chunk.caughtUp;
        readyBytes_ -= chunk.bytes.size();
        const bool more = ready_.front().more;
        if (ready_.front().chunk.bytes.capacity() <= kMostKept) {
            free_.push_back(std::move(ready_.front().chunk));
        }
        ready_.pop_front();
        wakeup_.wakeAll();
        return more || !chunk.records.empty();
    }

private:
    struct Made {
        RecordChunk chunk;
        bool more;
    };

    void run() {
        for (;;) {
            RecordChunk chunk;
            {
                Held held(lock_);
                while (!roomAhead(ready_.size(), readyBytes_) && !stopping_) {
                    wakeup_.wait(lock_);
                }
                if (stopping_) {
                    return;
                }
                if (!free_.empty()) {
                    chunk = std::move(free_.back());
                    free_.pop_back();
                }
            }
            const bool more = records_.next(chunk);
            Held held(lock_);
            readyBytes_ += chunk.bytes.size();
            ready_.push_back({std::move(chunk), more});
            if (!more) {
                ended_ = true;
            }
            wakeup_.wakeAll();
            if (!more) {
                return;
            }
        }
    }

    FileRecords& records_;
    std::function<void()> beforeWait_;
    bool caughtUp_ = false;  // the last chunk given: its file had no more for now
    Lock lock_;
    Wakeup wakeup_;
    std::deque<Made> ready_;
    std::size_t readyBytes_ = 0;  // of the chunks in ready_
    std::vector<RecordChunk> free_;
    bool ended_ = false, stopping_ = false;
    Thread thread_;
};

}  // namespace

bool roomAhead(std::size_t chunks, std::size_t bytes) {
    return chunks < kAhead && bytes < RecordBuilder::kMostHeld;
}

int runMerged(const std::vector<MergedFile>& files, const Options& options, ZoneSource& zone, std::FILE* out,
              std::FILE* err) {
    // Threads where every zone can be copied: the same records either way.
    bool threaded = threadsToUse(options.threads, defaultThreads(), -1) > 1 && files.size() > 1;
    std::vector<std::shared_ptr<ZoneSource>> zones;
    for (std::size_t k = 0; k < files.size() && threaded; ++k) {
        zones.push_back(zone.clone());
        threaded = zones.back() != nullptr &&
                   (!files[k].setup->dates || files[k].setup->dates->from->clone() != nullptr);
    }
    std::deque<FileRecords> records;
    for (std::size_t k = 0; k < files.size(); ++k) {
        records.emplace_back(*files[k].file, options, *files[k].setup, threaded ? *zones[k] : zone);
    }
    Output output(out);
    // Written a large piece at a time, before each message, and before the
    // merge waits for a file: what is known goes out before the wait.
    std::string pending;
    constexpr std::size_t kWriteFrom = std::size_t{1} << 20;
    const auto flush = [&] {
        output.write(pending);
        pending.clear();
    };
    std::deque<ThreadedRecords> ahead;
    std::vector<RecordSource*> sources;
    for (FileRecords& r : records) {
        if (threaded) {
            ahead.emplace_back(r, [&] { flush(); });
            if (ahead.back().start()) {
                sources.push_back(&ahead.back());
                continue;
            }
            ahead.pop_back();
        }
        sources.push_back(&r);
    }
    const MergeSink sink{
        .write =
            [&](std::string_view bytes) {
                pending.append(bytes);
                if (pending.size() >= kWriteFrom) {
                    flush();
                }
                return !output.failed();
            },
        .messages =
            [&](const std::string& messages) {
                flush();
                writeBytes(err, messages);
            },
    };
    mergeRecords(sources, sink);
    output.write(pending);
    // The threads end before their files' state is read.
    ahead.clear();
    if (output.failed()) {
        return output.finish(err);
    }
    bool all = true;
    for (std::size_t k = 0; k < records.size(); ++k) {
        all &= records[k].allConverted();
        if (records[k].readError() != 0) {
            reportReadFailure(*files[k].file, records[k].readError(), records[k].readFailure(), err);
            all = false;
        }
    }
    return all ? 0 : 1;
}

}  // namespace kelvane
