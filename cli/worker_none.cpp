// No worker where there is no fork: every block is converted in this process.
#include "worker.h"

namespace kelvane {

Worker::Worker(std::size_t blockCapacity, std::size_t linesCapacity)
    : blockCapacity_(blockCapacity), linesCapacity_(linesCapacity) {}
Worker::~Worker() = default;
bool Worker::available(const Convert&) {
    return false;
}
bool Worker::canTake(std::size_t) const {
    return false;
}
bool Worker::send(std::string_view, std::size_t) {
    return false;
}
bool Worker::ready() const {
    return false;
}
bool Worker::receive(Result&) {
    return false;
}
void Worker::killForTest() {}
void Worker::stop() {}
char* Worker::blockOf(std::size_t) const {
    return nullptr;
}
char* Worker::linesOf(std::size_t) const {
    return nullptr;
}

}  // namespace kelvane
