// text_writer_thread.cpp - one thread that writes finished texts to their
// files while the caller makes the next text.
#include "support/text_writer_thread.hpp"

TextWriterThread::TextWriterThread() : thread_([this] { run(); }) {}

TextWriterThread::~TextWriterThread() {
    {
        std::unique_lock lock(mutex_);
        // Waiting for !busy_ lets a started job finish, because run returns only when stopping_ is
        // set and no job is pending.
        changed_.wait(lock, [this] { return !busy_; });
        stopping_ = true;
    }
    // One condition variable serves the worker, start, wait and the destructor, so every change
    // notifies all waiters.
    changed_.notify_all();
    thread_.join();
}

void TextWriterThread::start(std::FILE* stream, const Arr2DText& text) {
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return !busy_; });
        stream_ = stream;
        text_ = &text;
        busy_ = true;
    }
    changed_.notify_all();
}

bool TextWriterThread::wait() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !busy_; });
    const bool ok = ok_;
    ok_ = true;
    return ok;
}

void TextWriterThread::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return busy_ || stopping_; });
        if (busy_) {
            std::FILE* stream = stream_;
            const Arr2DText* text = text_;
            // The lock is released during the write, so callers block only for the hand-over, not
            // for the whole write.
            lock.unlock();
            const bool ok = text->write_to(stream);
            lock.lock();
            // ok_ collects results with AND across jobs until wait reads it and resets it.
            ok_ = ok_ && ok;
            busy_ = false;
            changed_.notify_all();
        } else {
            return;
        }
    }
}
