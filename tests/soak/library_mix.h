// The library calls the threads test and the soak make on the built-in simulated rack: reads
// that name their slot, so no caller depends on the channel another one selected.
#pragma once

namespace kxsoak {

/// The k-th call of caller `thread` (0..2); true when it succeeded with the right reply.
bool CallTheLibrary(int thread, long k);

}  // namespace kxsoak
