#pragma once
// Marks where one thread hands data to another through Qt's own code (its event queue,
// a thread's end): Qt is not built with ThreadSanitizer, so to it those hand-overs
// order nothing and every access on both sides would look like a race. Everything a
// thread did before TESS_HAND_OVER(p) happens before what a thread does after
// TESS_TAKE_OVER(p) on the same address. Outside ThreadSanitizer builds they are nothing.
#if defined(__SANITIZE_THREAD__)
#define TESS_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define TESS_THREAD_SANITIZER 1
#endif
#endif

#ifdef TESS_THREAD_SANITIZER
extern "C" void __tsan_acquire(void* addr);
extern "C" void __tsan_release(void* addr);
#define TESS_HAND_OVER(p) __tsan_release(static_cast<void*>(p))
#define TESS_TAKE_OVER(p) __tsan_acquire(static_cast<void*>(p))
#else
#define TESS_HAND_OVER(p) static_cast<void>(p)
#define TESS_TAKE_OVER(p) static_cast<void>(p)
#endif
