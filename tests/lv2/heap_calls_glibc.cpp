// The C library's allocator, interposed: the test executable's definitions win over the
// library's for every object in the process, the plug-in included, and hand on to glibc's own
// entry points.
#include <cstddef>

#include "tests/lv2/heap_calls.h"

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* p, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* p);
}

using lv2test::NoteHeapCall;

extern "C" {

void* malloc(size_t size) {
  NoteHeapCall();
  return __libc_malloc(size);
}

void* calloc(size_t count, size_t size) {
  NoteHeapCall();
  return __libc_calloc(count, size);
}

void* realloc(void* p, size_t size) {
  NoteHeapCall();
  return __libc_realloc(p, size);
}

void* memalign(size_t alignment, size_t size) {
  NoteHeapCall();
  return __libc_memalign(alignment, size);
}

void* aligned_alloc(size_t alignment, size_t size) {
  NoteHeapCall();
  return __libc_memalign(alignment, size);
}

int posix_memalign(void** out, size_t alignment, size_t size) {
  NoteHeapCall();
  void* p = __libc_memalign(alignment, size);
  if (p == nullptr) return 12;  // ENOMEM
  *out = p;
  return 0;
}

void free(void* p) {
  if (p != nullptr) NoteHeapCall();
  __libc_free(p);
}

}  // extern "C"
