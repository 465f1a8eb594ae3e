// No worker where there is no fork: every block is converted in this process.
#include "worker.h"

namespace kelvane {

Worker::Worker(std::size_t blockCapacity, std::size_t linesCapacity)
    : blockCapacity_(blockCapacity), linesCapacity_(linesCapacity) {}
Worker::~Worker() = default;
bool Worker::available(const Convert&) {
    return false;
}
bool Worker::send(std::string_view, std::size_t) {
    return false;
}
std::string_view Worker::sentBlock() const {
    return {};
}
bool Worker::receive(Result&) {
    return false;
}
void Worker::killForTest() {}
void Worker::stop() {}

}  // namespace kelvane
