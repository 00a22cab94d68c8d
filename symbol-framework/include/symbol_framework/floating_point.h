// Floating-point failures of a request: overflow, division by zero and invalid operations (a
// comparison with a not-a-number included) fail the request. A request owns the
// floating-point flags for its length: they are cleared when it starts, tested after every
// host call (hcall) and before every output is added, and tested again when it ends;
// whichever way it ends, the caller gets its own flags back, as the host leaves them as it
// found them.
#pragma once

namespace symbols {

// Clears the overflow, division-by-zero and invalid-operation flags.
void clear_fp_failures() noexcept;
// Throws ComError(E_FAIL) when one of those flags is raised, clearing them.
void check_fp();
// The same check of every flag, however raised (also those of the x87 unit), made once when
// a request ends.
void check_fp_final();

// The floating-point flags of one request: the caller's are kept aside and the failure flags
// cleared for the request; the caller's come back when the scope ends.
class FpRequestScope {
public:
    FpRequestScope() noexcept;
    ~FpRequestScope();
    FpRequestScope(const FpRequestScope&) = delete;
    FpRequestScope& operator=(const FpRequestScope&) = delete;

private:
    int callers_;  // the flags raised when the request started
};

}  // namespace symbols
