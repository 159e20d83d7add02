#pragma once

// The process's heap as the C library keeps it.
namespace qv::ProcessMemory {

// Sets how the heap is kept for a program that handles many large pictures on several threads:
// blocks of a picture's size are mapped on their own, so that they go back to the system when
// freed, and idle threads do not each keep a heap of their own. Call once, first thing in main.
void configureForPictures();

// Hands the heap's free pages back to the system, after work that used much memory for a while
// (a closed window, a finished enrichment). Costs a few milliseconds; any thread.
void returnFreeMemory();

// While one lives (on any thread), blocks up to a full-HD picture's size stay in the heap and are
// used again, and the heap is not shrunk after each: for work that goes through many pictures one
// after another (text recognition, reading a movie back), which would otherwise fault the pages of
// each picture in afresh. The usual settings come back when the last one ends; call
// returnFreeMemory() when the work is over.
class PictureWorkScope {
public:
    PictureWorkScope();
    ~PictureWorkScope();
    PictureWorkScope(const PictureWorkScope&) = delete;
    PictureWorkScope& operator=(const PictureWorkScope&) = delete;
};

} // namespace qv::ProcessMemory
