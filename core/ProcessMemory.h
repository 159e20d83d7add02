#pragma once

// The process's heap as the C library keeps it.
namespace qv::ProcessMemory {

// Sets how the heap is kept for a program that handles many large pictures on several threads:
// blocks of a picture's size stay in one heap shared by the threads and are reused by the next
// picture, instead of having fresh pages mapped, zeroed and faulted in for each; what the heap
// keeps once the work is over goes back through returnFreeMemory() when the program rests. Call
// once, first thing in main.
void configureForPictures();

// Hands the heap's free pages back to the system, after work that used much memory for a while
// (a closed window, a finished enrichment, any work once the program rests). Costs a few
// milliseconds; any thread.
void returnFreeMemory();

} // namespace qv::ProcessMemory
