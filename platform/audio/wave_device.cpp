#include "platform/audio/wave_device.h"

#include <algorithm>

QvxWaveDevice::QvxWaveDevice(bool capture, std::unique_ptr<QvxPcmEndpoint> endpoint,
                             const QvxPcmFormat& format, DWORD_PTR callback, DWORD_PTR instance)
    : m_capture(capture), m_endpoint(std::move(endpoint)), m_format(format),
      m_inProc(capture ? reinterpret_cast<LPWAVEINPROC>(callback) : nullptr),
      m_outProc(capture ? nullptr : reinterpret_cast<LPWAVEOUTPROC>(callback)), m_instance(instance) {
    m_thread = std::thread([this] { run(); });
}

QvxWaveDevice::~QvxWaveDevice() {
    command(Command::Quit);
    m_thread.join();
}

MMRESULT QvxWaveDevice::queue(WAVEHDR* header) {
    {
        std::lock_guard<std::mutex> guard(m_lock);
        header->dwFlags = (header->dwFlags & ~WHDR_DONE) | WHDR_INQUEUE;
        if (m_capture)
            header->dwBytesRecorded = 0;
        m_queue.push_back(header);
    }
    m_wake.notify_all();
    return MMSYSERR_NOERROR;
}

MMRESULT QvxWaveDevice::start() {
    return command(Command::Start);
}
MMRESULT QvxWaveDevice::stop() {
    return command(Command::Stop);
}
MMRESULT QvxWaveDevice::reset() {
    return command(Command::Reset);
}

bool QvxWaveDevice::hasQueued() {
    std::lock_guard<std::mutex> guard(m_lock);
    return !m_queue.empty();
}

MMRESULT QvxWaveDevice::command(Command c) {
    std::unique_lock<std::mutex> lock(m_lock);
    // One command at a time: a second caller waits for the first.
    m_wake.wait(lock, [&] { return m_command == Command::None; });
    m_command = c;
    unsigned long ticket = m_commandsDone + 1;
    m_wake.notify_all();
    m_wake.wait(lock, [&] { return m_commandsDone >= ticket; });
    return m_result;
}

void QvxWaveDevice::deliver(const std::vector<WAVEHDR*>& done) {
    for (WAVEHDR* h : done) {
        h->dwFlags = (h->dwFlags & ~WHDR_INQUEUE) | WHDR_DONE;
        if (m_inProc)
            m_inProc(static_cast<HWAVEIN>(m_handle), WIM_DATA, m_instance, reinterpret_cast<DWORD_PTR>(h), 0);
        else if (m_outProc)
            m_outProc(static_cast<HWAVEOUT>(m_handle), WOM_DONE, m_instance, reinterpret_cast<DWORD_PTR>(h),
                      0);
    }
}

// Runs without the lock; the queue is read under it.
bool QvxWaveDevice::execute(Command c, std::vector<WAVEHDR*>& done) {
    std::unique_lock<std::mutex> lock(m_lock, std::defer_lock);
    switch (c) {
    case Command::Start:
        if (!m_capture || m_running)
            return true;
        m_running = m_endpoint->start() >= 0;
        return m_running;
    case Command::Stop:
        if (!m_capture)
            return true;
        m_endpoint->stop();
        m_running = false;
        lock.lock();
        if (!m_queue.empty() && m_queue.front()->dwBytesRecorded > 0) {
            done.push_back(m_queue.front());
            m_queue.pop_front();
        }
        return true;
    case Command::Reset:
    case Command::Quit:
        m_endpoint->stop();
        m_running = false;
        m_failed = false;
        m_cursor = 0;
        m_written = 0;
        for (auto& p : m_playing)
            done.push_back(p.first);
        m_playing.clear();
        lock.lock();
        done.insert(done.end(), m_queue.begin(), m_queue.end());
        m_queue.clear();
        return true;
    case Command::None:
        break;
    }
    return true;
}

void QvxWaveDevice::captureStep(std::unique_lock<std::mutex>& lock, std::vector<WAVEHDR*>& done) {
    WAVEHDR* h = m_queue.empty() ? nullptr : m_queue.front();
    lock.unlock();
    int frameBytes = m_format.frameBytes();
    unsigned char* target;
    int room;
    if (h) {
        target = reinterpret_cast<unsigned char*>(h->lpData) + h->dwBytesRecorded;
        room = static_cast<int>((h->dwBufferLength - h->dwBytesRecorded) / frameBytes);
    } else {
        // Without a buffer the frames are read and dropped, so the device does not overrun.
        m_scratch.resize(static_cast<size_t>(frameBytes) * 1024);
        target = m_scratch.data();
        room = 1024;
    }
    int n = room > 0 ? m_endpoint->read(target, room, 10) : 0;
    if (n < 0)
        m_failed = true;
    else if (h)
        h->dwBytesRecorded += static_cast<DWORD>(n * frameBytes);
    lock.lock();
    if (h && (room <= 0 || h->dwBufferLength - h->dwBytesRecorded < static_cast<DWORD>(frameBytes))) {
        m_queue.pop_front();
        done.push_back(h);
    }
}

void QvxWaveDevice::playbackStep(std::unique_lock<std::mutex>& lock, std::vector<WAVEHDR*>& done) {
    WAVEHDR* h = m_queue.empty() ? nullptr : m_queue.front();
    lock.unlock();
    int frameBytes = m_format.frameBytes();
    if (!m_running) {
        m_running = m_endpoint->start() >= 0;
        m_failed = !m_running;
        m_written = 0;
    }
    bool moved = false;
    if (h && !m_failed) {
        int remaining = static_cast<int>((h->dwBufferLength - m_cursor) / frameBytes);
        int n = remaining > 0 ? m_endpoint->write(h->lpData + m_cursor, remaining, 10) : 0;
        if (n < 0) {
            m_failed = true;
        } else {
            m_cursor += static_cast<DWORD>(n * frameBytes);
            m_written += n;
            if (n == remaining) {
                m_playing.emplace_back(h, m_written);
                m_cursor = 0;
                lock.lock();
                m_queue.pop_front();
                lock.unlock();
            }
            moved = n > 0;
        }
    }
    if (!m_failed) {
        int64_t played = m_endpoint->playedFrames();
        while (!m_playing.empty() && m_playing.front().second <= played) {
            done.push_back(m_playing.front().first);
            m_playing.pop_front();
        }
    }
    if (!moved)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    lock.lock();
}

void QvxWaveDevice::run() {
    std::unique_lock<std::mutex> lock(m_lock);
    for (;;) {
        std::vector<WAVEHDR*> done;
        if (m_command != Command::None) {
            Command c = m_command;
            lock.unlock();
            bool ok = execute(c, done);
            deliver(done);
            lock.lock();
            m_result = ok ? MMSYSERR_NOERROR : MMSYSERR_ERROR;
            m_command = Command::None;
            ++m_commandsDone;
            m_wake.notify_all();
            if (c == Command::Quit)
                return;
            continue;
        }
        bool busy = !m_failed && (m_capture ? m_running : (!m_queue.empty() || !m_playing.empty()));
        if (!busy) {
            m_wake.wait(lock, [&] {
                return m_command != Command::None || (!m_capture && !m_failed && !m_queue.empty());
            });
            continue;
        }
        if (m_capture)
            captureStep(lock, done);
        else
            playbackStep(lock, done);
        if (!done.empty()) {
            lock.unlock();
            deliver(done);
            lock.lock();
        }
    }
}
