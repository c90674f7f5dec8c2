// text_writer_thread.hpp - one thread that writes finished texts to their
// files while the caller makes the next text.
//
//   TextWriterThread writer;             // the thread starts
//   writer.start(stream, text);          // returns at once
//   ... make the next text in other buffers ...
//   const bool ok = writer.wait();       // the stream written and flushed
//   // close the stream, give the file its name, report a failure
//
// The thread only writes and flushes the stream it is handed; opening,
// closing, naming files and every message stay with the caller. Between
// start and wait neither the stream nor the text may be touched by anyone
// else.
#pragma once

#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

#include "support/arr2d_write.hpp"

class TextWriterThread {
public:
    TextWriterThread();
    // Waits for a job still running and ends the thread.
    ~TextWriterThread();
    TextWriterThread(const TextWriterThread&) = delete;
    TextWriterThread& operator=(const TextWriterThread&) = delete;

    // start  Hands the thread its next job: text written to stream
    // (Arr2DText::write_to). A job still running is waited for first; its
    // result counts in what the next wait returns.
    void start(std::FILE* stream, const Arr2DText& text);
    // wait  Waits until the job is done. True when all of the text reached
    // the stream in every job since the last wait (true without a job).
    bool wait();

private:
    void run();

    std::mutex mutex_;
    std::condition_variable changed_;
    std::FILE* stream_ = nullptr;
    const Arr2DText* text_ = nullptr;
    bool busy_ = false, ok_ = true, stopping_ = false;
    std::thread thread_;  // last: started when the rest is ready
};
