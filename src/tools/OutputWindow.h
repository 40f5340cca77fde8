// The output window as other features fill it: a job that writes its lines
// on a thread of its own while the window shows them, as a tool run does.
#pragma once
#include <atomic>
#include <functional>
#include <string_view>

namespace qf {

// What a job writes into. Each piece is shown as it arrives.
class OutputWriter {
public:
    virtual ~OutputWriter() = default;
    virtual void Write(std::string_view text) = 0;
    // Set once the window has closed or another job has taken its place: the
    // job ends as soon as it sees it.
    virtual const std::atomic<bool> &Stopped() const = 0;
};

// Runs on the job's own thread; never touches a window.
using OutputJob = std::function<void(OutputWriter &writer)>;

// Opens the output window (modal, where F8 opens it) and runs the job in it.
// Closing the window stops the job; a double-click on a message line goes to
// the source it names, as after a tool run.
void RunOutputJob(OutputJob job);

}  // namespace qf
