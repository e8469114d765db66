// Counting at the allocator, not at operator new: every form of new ends
// up in it, and so do malloc, calloc and realloc, which a replacement of
// operator new alone would never see.
//
// A plain build replaces the C allocator's entry points and hands each call
// on to the C library's own allocator (glibc's __libc_ functions), so the
// blocks stay the library's and anything may free them. Under
// AddressSanitizer, whose own allocator serves every call, the sanitizer's
// allocation hook counts instead: replacing malloc there would take the
// blocks away from the sanitizer's checks.
#include "race/allocation_counter.h"

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>

namespace {
std::atomic<std::uint64_t> allocations{0};
void Count() { allocations.fetch_add(1, std::memory_order_relaxed); }
}  // namespace

#if defined(__SANITIZE_ADDRESS__)
#define TORVALE_COUNT_THROUGH_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TORVALE_COUNT_THROUGH_SANITIZER 1
#endif
#endif

#ifdef TORVALE_COUNT_THROUGH_SANITIZER

extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*,
                                                                            std::size_t),
                                                         void (*freeHook)(const volatile void*));

namespace {
void OnAllocation(const volatile void*, std::size_t) { Count(); }
void OnFree(const volatile void*) {}
// Installed before main, so that nothing a test does goes uncounted.
const bool hooked = __sanitizer_install_malloc_and_free_hooks(OnAllocation, OnFree) != 0;
}  // namespace

namespace torvale::testing {
bool AllocationCounterWorks() { return hooked; }
}  // namespace torvale::testing

#else

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void* __libc_valloc(std::size_t size);
void* __libc_pvalloc(std::size_t size);
void __libc_free(void* p);

void* malloc(std::size_t size) noexcept {
  Count();
  return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) noexcept {
  Count();
  return __libc_calloc(count, size);
}
void* realloc(void* p, std::size_t size) noexcept {
  Count();
  return __libc_realloc(p, size);
}
void* reallocarray(void* p, std::size_t count, std::size_t size) noexcept {
  std::size_t bytes = 0;
  if (__builtin_mul_overflow(count, size, &bytes)) {
    errno = ENOMEM;
    return nullptr;
  }
  return realloc(p, bytes);
}
void free(void* p) noexcept { __libc_free(p); }
// Aligned new reaches the allocator through these.
void* memalign(std::size_t alignment, std::size_t size) noexcept {
  Count();
  return __libc_memalign(alignment, size);
}
void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept {
  if (alignment == 0 || (alignment & (alignment - 1)) != 0) {
    errno = EINVAL;
    return nullptr;
  }
  return memalign(alignment, size);
}
int posix_memalign(void** out, std::size_t alignment, std::size_t size) noexcept {
  if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0) return EINVAL;
  void* p = memalign(alignment, size);
  if (p == nullptr) return ENOMEM;
  *out = p;
  return 0;
}
void* valloc(std::size_t size) noexcept {
  Count();
  return __libc_valloc(size);
}
void* pvalloc(std::size_t size) noexcept {
  Count();
  return __libc_pvalloc(size);
}
}  // extern "C"

namespace torvale::testing {
bool AllocationCounterWorks() { return true; }
}  // namespace torvale::testing

#endif

namespace torvale::testing {

std::uint64_t AllocationCount() { return allocations.load(std::memory_order_relaxed); }

}  // namespace torvale::testing
