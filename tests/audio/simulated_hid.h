#pragma once
// A simulated HID bus for one test: interfaces that record what is done to them instead of touching
// hardware, installed as the layer's HID backend for the object's lifetime.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/devices/hid_devices.h"

// HID interfaces that record what is done to them instead of touching hardware.
class SimulatedHid : public QvxHidBackend {
public:
    struct Itf {
        QvxHidInterface info;
        int outputLength = 16;
        bool failWrites = false;
    };
    std::vector<Itf> itfs;
    std::vector<std::vector<unsigned char>> reports;
    std::vector<bool> controlTransfer;
    std::vector<unsigned> delays;
    std::map<int, std::string> open_; // handle -> path
    std::vector<std::string> closed;
    int next = 1;

    SimulatedHid() { m_old = QvxSetHidBackend(this); }
    ~SimulatedHid() override { QvxSetHidBackend(m_old); }

    void add(unsigned vid, unsigned pid, int outputLength = 16) {
        Itf i;
        i.info.path = "/dev/hidraw" + std::to_string(itfs.size());
        i.info.vendor = vid;
        i.info.product = pid;
        i.outputLength = outputLength;
        itfs.push_back(i);
    }
    const Itf* find(int h) const {
        auto it = open_.find(h);
        if (it == open_.end())
            return nullptr;
        for (const Itf& i : itfs)
            if (i.info.path == it->second)
                return &i;
        return nullptr;
    }

    std::vector<QvxHidInterface> interfaces() override {
        std::vector<QvxHidInterface> l;
        for (const Itf& i : itfs)
            l.push_back(i.info);
        return l;
    }
    int open(const std::string& path, QvxHidAccess) override {
        open_[next] = path;
        return next++;
    }
    bool attributes(int h, unsigned* v, unsigned* p) override {
        const Itf* i = find(h);
        if (!i)
            return false;
        *v = i->info.vendor;
        *p = i->info.product;
        return true;
    }
    bool caps(int h, QvxHidCaps* c) override {
        const Itf* i = find(h);
        if (!i)
            return false;
        c->outputReportLength = i->outputLength;
        return true;
    }
    bool writeOutput(int h, const unsigned char* r, size_t n, bool control) override {
        const Itf* i = find(h);
        if (!i || i->failWrites)
            return false;
        reports.emplace_back(r, r + n);
        controlTransfer.push_back(control);
        return true;
    }
    void close(int h) override {
        auto it = open_.find(h);
        ASSERT_NE(it, open_.end()) << "closed twice or never opened";
        closed.push_back(it->second);
        open_.erase(it);
    }
    void sleep(unsigned ms) override { delays.push_back(ms); }

private:
    QvxHidBackend* m_old;
};
