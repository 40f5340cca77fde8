// The index of the symbols of a document's include files, read from the
// includes and from their includes in turn, and the worker thread that keeps
// it. No window is needed: files are reached through IncludeFileSystem.
//
// Lookup interface (Go to Definition, Go to Symbol, completion):
//   IncludeIndexSnapshot::Find(name)            the first definition of a name
//   IncludeIndexSnapshot::ForEachWithPrefix(..) every symbol whose name starts so
// Both follow the index's language: assembly names match without regard to
// ASCII case, C names exactly. Files are in the order the assembler or
// compiler reads them (depth first, each file once), and within a file the
// symbols are in file order, so "the first" is the one it would meet first.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "search/Includes.h"
#include "search/Symbols.h"

namespace qf {

// Compares a with b ignoring ASCII case: the order of the index's names, and of
// every list made from them.
int CompareFolded(std::string_view a, std::string_view b);

// One include file's symbols, held compactly: the names in one block, the
// rest in 16 bytes a symbol, and an order by name for the lookups.
class FileSymbols {
public:
    // The symbols of a file's text by the language's rules.
    FileSymbols(std::string path, std::string_view text, SymbolLanguage language);

    const std::string &path() const { return path_; }
    std::size_t size() const { return entries_.size(); }
    std::string_view NameAt(std::size_t index) const;
    SymbolKind KindAt(std::size_t index) const { return static_cast<SymbolKind>(entries_[index].kind); }
    std::size_t LineAt(std::size_t index) const { return entries_[index].line; }
    std::size_t ColumnAt(std::size_t index) const { return entries_[index].column; }
    Symbol At(std::size_t index) const;

    // The earliest symbol of that name, or npos.
    std::size_t Find(std::string_view name, SymbolLanguage language) const;
    // Calls visit(index) for each symbol whose name starts with prefix, in
    // name order (equal names in file order).
    void ForEachWithPrefix(std::string_view prefix, SymbolLanguage language,
                           const std::function<void(std::size_t)> &visit) const;

    // Bytes held, for the memory figure.
    std::size_t MemoryBytes() const;

    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

private:
    struct Entry {
        std::uint32_t nameOffset;
        std::uint16_t nameLength;
        std::uint8_t kind;
        std::uint8_t unused;
        std::uint32_t line;
        std::uint32_t column;
    };
    // The range of byName_ whose names start with prefix, ignoring case.
    std::pair<std::size_t, std::size_t> FoldedRange(std::string_view prefix) const;

    std::string path_;
    std::string names_;
    std::vector<Entry> entries_;
    std::vector<std::uint32_t> byName_;  // indices, by name ignoring case; equal names in file order
};

// The index as far as it is read: the include files in reading order.
struct IncludeIndexSnapshot {
    std::string mainPath;
    SymbolLanguage language = SymbolLanguage::Asm;
    std::vector<std::shared_ptr<const FileSymbols>> files;
    bool complete = false;  // every include is read (or left out by the limits)
    bool capped = false;    // the limits left files out

    struct Found {
        const FileSymbols *file = nullptr;
        std::size_t index = 0;
    };
    // The first definition of a name in reading order; file is null when none.
    Found Find(std::string_view name) const;
    // visit(file, index) for each symbol whose name starts with prefix, file by file.
    void ForEachWithPrefix(std::string_view prefix,
                           const std::function<void(const FileSymbols &, std::size_t)> &visit) const;
    std::size_t SymbolCount() const;
    std::size_t MemoryBytes() const;
};

struct IncludeIndexRequest {
    std::string mainPath;  // the document's file; its own symbols are not indexed
    SymbolLanguage language = SymbolLanguage::Asm;
    IncludeSearchPath search;
};

struct IncludeIndexLimits {
    std::size_t maxFiles = 500;
    std::uint64_t maxBytes = 128ull * 1024 * 1024;
};

// Builds indexes, keeping what it read: a file is read again only when its
// size or last-write time changed. What is not met in two builds running is
// forgotten.
class IncludeIndexBuilder {
public:
    // publish is called with the index as far as it is read after each file
    // and once at the end (complete set); cancelled() is asked between files
    // and ends the build early without a final publish.
    void Build(const IncludeIndexRequest &request, const IncludeFileSystem &files, const IncludeIndexLimits &limits,
               const std::function<void(std::shared_ptr<const IncludeIndexSnapshot>)> &publish,
               const std::function<bool()> &cancelled);

    // How many files the builds have read (not taken from what was kept).
    std::size_t filesRead() const { return filesRead_; }

private:
    struct Kept {
        IncludeFileStamp stamp;
        SymbolLanguage language;
        std::vector<IncludeLine> includes;
        std::shared_ptr<const FileSymbols> symbols;  // null for a main file not yet read as an include
        unsigned build = 0;
    };
    // The file's include lines and, when wanted, its symbols: kept or read.
    const Kept *Load(const std::string &path, const IncludeFileStamp &stamp, SymbolLanguage language,
                     bool wantSymbols, const IncludeFileSystem &files);

    std::map<std::string, Kept> kept_;  // by PathKey
    unsigned build_ = 0;
    std::size_t filesRead_ = 0;
};

// A worker thread that builds the index whenever asked; the newest request
// replaces one in progress. Every member is called from one thread (the
// window's); the snapshot may be taken at any time and never waits for a build.
class IncludeIndexer {
public:
    // workerSetUp runs first on the worker thread (to lower its priority, say).
    explicit IncludeIndexer(std::shared_ptr<const IncludeFileSystem> files, IncludeIndexLimits limits = {},
                            std::function<void()> workerSetUp = {});
    ~IncludeIndexer();
    IncludeIndexer(const IncludeIndexer &) = delete;
    IncludeIndexer &operator=(const IncludeIndexer &) = delete;

    void Start(IncludeIndexRequest request);
    // No document file: an empty, complete index.
    void Clear();
    // The index as far as it is read; never null.
    std::shared_ptr<const IncludeIndexSnapshot> Snapshot() const;
    // Called on the worker thread when a build has ended (not when it was
    // replaced); set before the first Start.
    void SetFinished(std::function<void(const IncludeIndexSnapshot &)> finished) { finished_ = std::move(finished); }
    // Waits until the latest request is built; false on timeout.
    bool WaitIdle(std::chrono::milliseconds timeout);
    std::size_t filesRead() const;

private:
    void Run();

    std::shared_ptr<const IncludeFileSystem> files_;
    IncludeIndexLimits limits_;
    std::function<void(const IncludeIndexSnapshot &)> finished_;
    IncludeIndexBuilder builder_;  // the worker's own

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::shared_ptr<const IncludeIndexSnapshot> snapshot_;
    IncludeIndexRequest request_;
    std::uint64_t requested_ = 0;  // generation asked for
    std::uint64_t built_ = 0;      // generation finished
    std::atomic<std::uint64_t> latest_{0};
    std::size_t filesRead_ = 0;
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace qf
