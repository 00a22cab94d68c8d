#include "symbol_framework/errors.h"

namespace symbols {

void RaiseSymbolError(std::u16string_view, std::u16string_view, std::int32_t, std::u16string_view,
                      std::u16string_view) {
    // The libraries report nothing but the generic failure: no source, no description.
    platform::throw_hresult(platform::E_FAIL);
}

}  // namespace symbols
