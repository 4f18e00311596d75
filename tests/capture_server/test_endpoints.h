#pragma once
// Capture endpoints of a test's own, named and described as the test needs; the real list again after.
#include <string>
#include <vector>

#include "platform/audio/capture_endpoints.h"

inline QvxCaptureEndpoint TestEndpoint(const std::string& id, const std::string& description,
                                       const std::string& card) {
    QvxCaptureEndpoint e;
    e.id = id;
    e.description = description;
    e.card = card;
    e.loopback = true;
    e.properties = QvxEndpointProperties(id, description, card, true, 48000, 2);
    return e;
}

class ScopedTestEndpoints {
public:
    explicit ScopedTestEndpoints(const std::vector<QvxCaptureEndpoint>& list) { QvxSetTestCaptureEndpoints(list); }
    ~ScopedTestEndpoints() { QvxSetTestCaptureEndpoints({}); }
    ScopedTestEndpoints(const ScopedTestEndpoints&) = delete;
    ScopedTestEndpoints& operator=(const ScopedTestEndpoints&) = delete;
};
