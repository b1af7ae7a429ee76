// What the test programs' thread callback has seen (settled_threads_win.cpp).
#pragma once

// Threads besides the main thread that have started and not ended.
int kvarnel_started_threads();
// Threads this process has now, started or not (0 if they cannot be listed).
int kvarnel_thread_count();
