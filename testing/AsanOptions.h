// The address sanitizer's options every test program runs with.
#pragma once

// The runtime's record of dynamic TLS blocks (kept by intercepting __tls_get_addr) sometimes holds
// a block at a near-null address, and the leak checker's scan of it crashed its tracer at exit.
// Without the record dynamic TLS is not scanned: that could only report a leak falsely, never
// hide one.
#define KV_TEST_ASAN_OPTIONS "intercept_tls_get_addr=0"
