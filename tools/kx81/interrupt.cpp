#include "interrupt.h"

namespace kx81tool {
namespace {

volatile std::sig_atomic_t gInterrupted = 0;

void Note(int) { gInterrupted = 1; }

}  // namespace

InterruptGuard::InterruptGuard() {
  gInterrupted = 0;
  struct sigaction note {};
  note.sa_handler = Note;
  sigemptyset(&note.sa_mask);
  sigaction(SIGINT, &note, &previousInt_);
  sigaction(SIGTERM, &note, &previousTerm_);
}

InterruptGuard::~InterruptGuard() {
  sigaction(SIGINT, &previousInt_, nullptr);
  sigaction(SIGTERM, &previousTerm_, nullptr);
}

bool InterruptGuard::requested() const { return gInterrupted != 0; }

}  // namespace kx81tool
