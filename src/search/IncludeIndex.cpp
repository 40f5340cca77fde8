// The include files' symbol index and its worker thread.
#include "search/IncludeIndex.h"

#include <algorithm>
#include <limits>
#include <set>

namespace qf {

namespace {

// Folds only the ASCII letters A to Z; every other byte, including those above 127, passes through
// unchanged, so the folded copy in the constructor has exactly the byte offsets of names_.
constexpr char Lower(char ch) { return (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch - 'A' + 'a') : ch; }


// Used after FoldedRange has already matched the prefix ignoring case: for C it then requires the
// exact bytes, and for any other language the folded match stands. Example: prefix "Mov" in C
// rejects "movsb" but keeps "Movsb".
bool StartsWith(std::string_view name, std::string_view prefix, SymbolLanguage language) {
    if (name.size() < prefix.size()) return false;
    if (language == SymbolLanguage::C) return name.substr(0, prefix.size()) == prefix;
    return CompareFolded(name.substr(0, prefix.size()), prefix) == 0;
}

}  // namespace

// Bytes compare as unsigned char after folding, so bytes above 127 sort after ASCII. When one
// string is a prefix of the other, the shorter sorts first. Examples: "abc" against "ABD" gives
// -1, "ab" against "ABC" gives -1, and "Ab" against "aB" gives 0.
int CompareFolded(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; i++) {
        const auto x = static_cast<unsigned char>(Lower(a[i])), y = static_cast<unsigned char>(Lower(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

FileSymbols::FileSymbols(std::string path, std::string_view text, SymbolLanguage language) : path_(std::move(path)) {
    VisitSymbols(text, language, [&](std::string_view name, SymbolKind kind, std::size_t line, std::size_t column) {
        // Nothing a program names is that long; a file that size is no source.
        if (name.size() > std::numeric_limits<std::uint16_t>::max() ||
            names_.size() > std::numeric_limits<std::uint32_t>::max() - name.size() ||
            line > std::numeric_limits<std::uint32_t>::max() || column > std::numeric_limits<std::uint32_t>::max())
            return;
        // The offset is the length of names_ before this name is appended below, so the entry
        // points at its own name; swapping these two steps would shift every offset by one name.
        entries_.push_back({static_cast<std::uint32_t>(names_.size()), static_cast<std::uint16_t>(name.size()),
                            static_cast<std::uint8_t>(kind), 0, static_cast<std::uint32_t>(line),
                            static_cast<std::uint32_t>(column)});
        names_ += name;
    });
    // Drops spare capacity once all names are in; MemoryBytes reports capacities, so this keeps
    // the figure close to what is used.
    names_.shrink_to_fit();
    entries_.shrink_to_fit();
    // byName_ starts as the identity permutation 0..n-1 and is then sorted.
    byName_.resize(entries_.size());
    for (std::size_t i = 0; i < byName_.size(); i++) byName_[i] = static_cast<std::uint32_t>(i);
    // Sorted on a lower-case copy of the names, which compares with memcmp;
    // equal names keep file order.
    std::string folded(names_);
    for (char &ch : folded) ch = Lower(ch);
    auto foldedName = [&](std::uint32_t i) {
        return std::string_view(folded).substr(entries_[i].nameOffset, entries_[i].nameLength);
    };
    // std::sort is not stable, so ties on the folded name fall back to the index, which is file
    // order. Find relies on this to return the earliest of equal names.
    std::sort(byName_.begin(), byName_.end(), [&](std::uint32_t a, std::uint32_t b) {
        const int order = foldedName(a).compare(foldedName(b));
        return order != 0 ? order < 0 : a < b;
    });
}

std::string_view FileSymbols::NameAt(std::size_t index) const {
    const Entry &entry = entries_[index];
    return std::string_view(names_).substr(entry.nameOffset, entry.nameLength);
}

Symbol FileSymbols::At(std::size_t index) const {
    return {std::string(NameAt(index)), KindAt(index), LineAt(index), ColumnAt(index)};
}

// Two binary searches over byName_, valid because its order matches CompareFolded. The first skips
// names whose leading part sorts below prefix; a name shorter than prefix that matches its start
// sorts below it. Example: with "mo", "mov", "movsb", "mul" and prefix "mov", first lands on "mov"
// and last stops at "mul". An empty prefix yields the whole range.
std::pair<std::size_t, std::size_t> FileSymbols::FoldedRange(std::string_view prefix) const {
    const auto first = std::partition_point(byName_.begin(), byName_.end(), [&](std::uint32_t i) {
        const std::string_view name = NameAt(i);
        return CompareFolded(name.substr(0, std::min(name.size(), prefix.size())), prefix) < 0;
    });
    const auto last = std::partition_point(first, byName_.end(), [&](std::uint32_t i) {
        const std::string_view name = NameAt(i);
        return name.size() >= prefix.size() && CompareFolded(name.substr(0, prefix.size()), prefix) == 0;
    });
    return {static_cast<std::size_t>(first - byName_.begin()), static_cast<std::size_t>(last - byName_.begin())};
}

std::size_t FileSymbols::Find(std::string_view name, SymbolLanguage language) const {
    if (name.empty()) return npos;
    const auto [first, last] = FoldedRange(name);
    for (std::size_t k = first; k < last; k++) {
        const std::string_view candidate = NameAt(byName_[k]);
        if (candidate.size() != name.size()) continue;
        // Equal names ignoring case stand in file order, so the first that
        // matches by the language's rule is the earliest.
        if (language == SymbolLanguage::Asm || candidate == name) return byName_[k];
    }
    return npos;
}

void FileSymbols::ForEachWithPrefix(std::string_view prefix, SymbolLanguage language,
                                    const std::function<void(std::size_t)> &visit) const {
    const auto [first, last] = FoldedRange(prefix);
    for (std::size_t k = first; k < last; k++) {
        if (StartsWith(NameAt(byName_[k]), prefix, language)) visit(byName_[k]);
    }
}

// Counts capacities rather than sizes, plus the object itself.
std::size_t FileSymbols::MemoryBytes() const {
    return sizeof(*this) + path_.capacity() + names_.capacity() + entries_.capacity() * sizeof(Entry) +
           byName_.capacity() * sizeof(std::uint32_t);
}

// Files are searched in reading order and the first file holding the name wins, even if a later
// file also defines it.
IncludeIndexSnapshot::Found IncludeIndexSnapshot::Find(std::string_view name) const {
    for (const auto &file : files) {
        const std::size_t index = file->Find(name, language);
        if (index != FileSymbols::npos) return {file.get(), index};
    }
    return {};
}

void IncludeIndexSnapshot::ForEachWithPrefix(
    std::string_view prefix, const std::function<void(const FileSymbols &, std::size_t)> &visit) const {
    for (const auto &file : files) {
        file->ForEachWithPrefix(prefix, language, [&](std::size_t index) { visit(*file, index); });
    }
}

std::size_t IncludeIndexSnapshot::SymbolCount() const {
    std::size_t count = 0;
    for (const auto &file : files) count += file->size();
    return count;
}

// A FileSymbols shared by several snapshots is counted again in each snapshot that holds it.
std::size_t IncludeIndexSnapshot::MemoryBytes() const {
    std::size_t bytes = sizeof(*this) + files.capacity() * sizeof(files[0]);
    for (const auto &file : files) bytes += file->MemoryBytes();
    return bytes;
}

// ---- Building ----

namespace {

// Of a file only looked through for include lines (a main file), the part up
// to its last include line: a big one is never held whole beside the
// editor's text, and one without any is not held at all.
bool ReadIncludePart(const std::string &path, SymbolLanguage language, const IncludeFileSystem &files,
                     std::string &bytes) {
    // The first pass only feeds the scan, which tells how many leading bytes reach the last
    // include line. When that count is zero, bytes stays empty and the read succeeds.
    IncludeDirectiveScan scan(language);
    if (!files.ReadInChunks(path, [&](std::string_view chunk) {
            scan.Feed(chunk);
            return true;
        }))
        return false;
    const std::size_t needed = scan.Finish();
    if (needed == 0) return true;
    // The second pass appends only up to needed and returns false to stop reading once it has
    // enough. Example: needed 1000 with 4096-byte chunks appends 1000 bytes from the first chunk,
    // then stops.
    return files.ReadInChunks(path, [&](std::string_view chunk) {
        bytes.append(chunk.substr(0, needed - bytes.size()));
        return bytes.size() < needed;
    });
}

}  // namespace

// Reuse requires the same stamp and language, and symbols when they are wanted. A kept main file
// read without symbols is therefore read again in full once it turns up as an include.
const IncludeIndexBuilder::Kept *IncludeIndexBuilder::Load(const std::string &path, const IncludeFileStamp &stamp,
                                                           SymbolLanguage language, bool wantSymbols,
                                                           const IncludeFileSystem &files) {
    const std::string key = PathKey(path);
    auto found = kept_.find(key);
    if (found != kept_.end() && found->second.stamp == stamp && found->second.language == language &&
        (found->second.symbols || !wantSymbols)) {
        // Marking the entry with the current build keeps it past the pruning at the end of Build.
        found->second.build = build_;
        return &found->second;
    }
    Kept kept{stamp, language, {}, nullptr, build_};
    std::string bytes;
    // A main file read in chunks holds only its include part; otherwise the whole file is read,
    // and symbols are built only when wanted.
    if (!wantSymbols && files.ReadsInChunks()) {
        if (!ReadIncludePart(path, language, files, bytes)) return nullptr;
    } else {
        if (!files.Read(path, bytes)) return nullptr;
        if (wantSymbols) kept.symbols = std::make_shared<const FileSymbols>(path, bytes, language);
    }
    // Counted only here, on an actual read, never when the kept copy is reused.
    filesRead_++;
    kept.includes = FindIncludeLinesInPlace(bytes, language);
    Kept &slot = kept_[key];
    slot = std::move(kept);
    return &slot;
}

void IncludeIndexBuilder::Build(const IncludeIndexRequest &request, const IncludeFileSystem &files,
                                const IncludeIndexLimits &limits,
                                const std::function<void(std::shared_ptr<const IncludeIndexSnapshot>)> &publish,
                                const std::function<bool()> &cancelled) {
    // build_ numbers the builds; each Kept records the last build that used it, for the pruning
    // below.
    build_++;
    auto snapshot = std::make_shared<IncludeIndexSnapshot>();
    snapshot->mainPath = request.mainPath;
    snapshot->language = request.language;
    // Each publish gets its own copy, so files pushed later do not show up in snapshots already
    // handed out. The FileSymbols themselves are shared, not copied.
    auto publishCopy = [&] { publish(std::make_shared<const IncludeIndexSnapshot>(*snapshot)); };

    std::set<std::string> seen;
    std::uint64_t bytes = 0;
    bool stopped = false;
    // Depth first, as the assembler reads the files; a file met again (a
    // cycle or a second include of it) is not read again.
    std::function<void(const std::string &, const std::vector<IncludeLine> &)> visit =
        [&](const std::string &includingPath, const std::vector<IncludeLine> &includes) {
            for (const IncludeLine &include : includes) {
                if (stopped) return;
                // Checked before each include line, so a newer request stops this build at its
                // next file.
                if (cancelled()) {
                    stopped = true;
                    return;
                }
                const std::string path = ResolveInclude(include, includingPath, request.search, files);
                // The path is marked seen before its stamp or contents are checked, so a file that
                // fails to stat or load is not tried again in this build.
                if (path.empty() || !seen.insert(PathKey(path)).second) continue;
                const std::optional<IncludeFileStamp> stamp = files.Stat(path);
                if (!stamp) continue;
                // Written as a subtraction so the sum cannot overflow; bytes never exceeds
                // maxBytes because it grows only after this check. Example: 128 MiB limit, 120 MiB
                // read and a 10 MiB file gives 10 > 8, so the build is capped.
                if (snapshot->files.size() >= limits.maxFiles || stamp->size > limits.maxBytes - bytes) {
                    snapshot->capped = true;
                    stopped = true;
                    return;
                }
                const Kept *kept = Load(path, *stamp, request.language, true, files);
                if (!kept) continue;
                bytes += stamp->size;
                snapshot->files.push_back(kept->symbols);
                // Publishing after each file lets lookups use the index while it is still being
                // read.
                publishCopy();
                // Copied: reading the includes may add to the kept files.
                const std::vector<IncludeLine> inner = kept->includes;
                visit(path, inner);
            }
        };

    // The main file is marked seen so an include that leads back to it is skipped, and it is
    // loaded without symbols. An empty mainPath skips the walk and ends with an empty, complete
    // snapshot.
    if (!request.mainPath.empty()) {
        seen.insert(PathKey(request.mainPath));
        if (const std::optional<IncludeFileStamp> stamp = files.Stat(request.mainPath)) {
            if (const Kept *main = Load(request.mainPath, *stamp, request.language, false, files)) {
                const std::vector<IncludeLine> includes = main->includes;
                visit(request.mainPath, includes);
            }
        }
    }
    // Forget what neither this build nor the one before met.
    for (auto it = kept_.begin(); it != kept_.end();) {
        // Keeps entries used by this build or the one before. Example: with build_ 5, an entry
        // from build 4 stays and one from build 3 is erased. Pruning runs even when the build was
        // cancelled.
        it = it->second.build + 1 < build_ ? kept_.erase(it) : std::next(it);
    }
    // A cancelled build publishes nothing more. A capped one is still published as complete, since
    // the limits, not a cancel, left files out.
    if (stopped && !snapshot->capped) return;
    snapshot->complete = true;
    publishCopy();
}

// ---- The worker ----

IncludeIndexer::IncludeIndexer(std::shared_ptr<const IncludeFileSystem> files, IncludeIndexLimits limits,
                               std::function<void()> workerSetUp)
    : files_(std::move(files)), limits_(limits) {
    // Starts with an empty, complete snapshot so Snapshot is never null before the first Start.
    auto empty = std::make_shared<IncludeIndexSnapshot>();
    empty->complete = true;
    snapshot_ = std::move(empty);
    // worker_ is the last member declared, so every member Run touches is constructed before the
    // thread starts.
    worker_ = std::thread([this, setUp = std::move(workerSetUp)] {
        if (setUp) setUp();
        Run();
    });
}

IncludeIndexer::~IncludeIndexer() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        // Bumping latest_ makes cancelled() true for a running build. Run sees stopping_ once it
        // is back at its wait, and join waits for that before the members go.
        latest_ = ++requested_;  // a build in progress ends at its next file
    }
    wake_.notify_all();
    worker_.join();
}

void IncludeIndexer::Start(IncludeIndexRequest request) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        request_ = std::move(request);
        // latest_ mirrors requested_ in an atomic so the worker's cancelled() can read it without
        // the mutex.
        latest_ = ++requested_;
        auto empty = std::make_shared<IncludeIndexSnapshot>();
        empty->mainPath = request_.mainPath;
        empty->language = request_.language;
        // The old document's index is replaced at once by an empty, incomplete one for the new
        // path.
        snapshot_ = std::move(empty);
    }
    wake_.notify_all();
}

void IncludeIndexer::Clear() { Start({}); }

std::shared_ptr<const IncludeIndexSnapshot> IncludeIndexer::Snapshot() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return snapshot_;
}

bool IncludeIndexer::WaitIdle(std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(mutex_);
    // idle_ is notified by Run after each build that was not superseded; the predicate is checked
    // under the mutex.
    return idle_.wait_for(lock, timeout, [this] { return built_ == requested_; });
}

std::size_t IncludeIndexer::filesRead() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return filesRead_;
}

void IncludeIndexer::Run() {
    for (;;) {
        IncludeIndexRequest request;
        std::uint64_t generation = 0;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            // Wakes for a new generation or for shutdown; the request is copied under the lock
            // because Start may replace it during the build.
            wake_.wait(lock, [this] { return stopping_ || built_ != requested_; });
            if (stopping_) return;
            request = request_;
            generation = requested_;
        }
        std::shared_ptr<const IncludeIndexSnapshot> last;
        builder_.Build(
            request, *files_, limits_,
            [&](std::shared_ptr<const IncludeIndexSnapshot> snapshot) {
                std::lock_guard<std::mutex> lock(mutex_);
                // Snapshots from a build that a newer Start has replaced are dropped, so they
                // cannot overwrite the fresh empty snapshot Start put in.
                if (requested_ != generation) return;
                snapshot_ = snapshot;
                last = std::move(snapshot);
            },
            [&] { return latest_.load() != generation; });
        {
            std::lock_guard<std::mutex> lock(mutex_);
            filesRead_ = builder_.filesRead();
            // A superseded build leaves built_ unchanged and loops back, where the wait returns at
            // once for the newer generation.
            if (requested_ != generation) continue;
            built_ = generation;
        }
        // finished_ runs without the mutex held and only with a complete snapshot, whether or not
        // it was capped.
        if (finished_ && last && last->complete) finished_(*last);
        idle_.notify_all();
    }
}

}  // namespace qf
