// Lock counting of one module (the executable or one loaded library): every object the
// module makes and every server lock holds one count. Each module links its own copy.
//
// Objects are made and released on many threads at once, so the count is not one shared
// word: each thread counts on a cache line of its own (a stripe), and the stripes are summed
// when the count is asked for. What a thread counted stays counted after the thread ends.
#pragma once

#include <cstdint>

#include "platform/hresult.h"

namespace platform {

// An object of the module is made, or is gone (it may go on another thread than it came).
void module_add_ref() noexcept;
void module_release() noexcept;
// IClassFactory::LockServer: takes a server lock, or gives one back. Giving back a lock that
// was never taken is refused (false) and changes nothing, so that an unbalanced call cannot
// make the module look unused while its objects live.
void module_lock_server() noexcept;
bool module_unlock_server() noexcept;
// Objects alive plus server locks held. Exact whenever no other thread makes or releases an
// object of the module during the call; while others do, a value the count has just had.
std::int32_t module_lock_count() noexcept;
// S_OK when nothing of the module is alive and no server lock is held, S_FALSE otherwise.
// S_OK is only answered for a moment at which the whole count was 0.
HRESULT module_can_unload() noexcept;

}  // namespace platform
