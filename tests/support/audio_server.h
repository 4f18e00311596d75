#pragma once
// A user sound server (scripts/start-audio-server: PulseAudio with a null sink) of a test's own, below
// the test's folder. The process's sound clients (ALSA's "pulse" device, paplay, parecord) are pointed
// at it for the object's lifetime; it never starts a server of its own accord (no autospawn).
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "tests/support/build_paths.h"
#include "tests/support/temp_dir.h"

class AudioServer {
public:
    AudioServer() : m_dir("audioserver") {
        std::string client = m_dir.file("client.conf");
        std::ofstream(client) << "autospawn = no\n";
        setenv("PULSE_CLIENTCONFIG", client.c_str(), 1);
        std::string cmd =
            std::string("'") + kSourceDir + "/scripts/start-audio-server' '" + m_dir.path() + "' 2>&1";
        FILE* p = popen(cmd.c_str(), "r");
        if (!p) {
            m_error = "cannot run scripts/start-audio-server";
            return;
        }
        char line[4096];
        while (fgets(line, sizeof line, p))
            m_output += line;
        int status = pclose(p);
        if (status != 0) {
            m_error =
                "scripts/start-audio-server failed (are the packages of scripts/install-deps installed?): " +
                m_output;
            return;
        }
        std::string server = m_output.substr(0, m_output.find('\n'));
        setenv("PULSE_SERVER", server.c_str(), 1);
        setenv("PULSE_COOKIE", m_dir.file("home/.config/pulse/cookie").c_str(), 1);
        setenv("PULSE_SINK", "null", 1);
        setenv("PULSE_SOURCE", "null.monitor", 1);
        m_running = true;
    }
    ~AudioServer() {
        std::string cmd = std::string("'") + kSourceDir + "/scripts/stop-audio-server' '" + m_dir.path() +
                          "' >/dev/null 2>&1";
        if (m_running && std::system(cmd.c_str()) != 0)
            fprintf(stderr, "stop-audio-server failed for %s\n", m_dir.path().c_str());
        for (const char* v :
             {"PULSE_SERVER", "PULSE_COOKIE", "PULSE_SINK", "PULSE_SOURCE", "PULSE_CLIENTCONFIG"})
            unsetenv(v);
    }
    AudioServer(const AudioServer&) = delete;
    AudioServer& operator=(const AudioServer&) = delete;

    bool running() const { return m_running; }
    const std::string& error() const { return m_error; }
    const TempDir& dir() const { return m_dir; }

private:
    TempDir m_dir;
    bool m_running = false;
    std::string m_output, m_error;
};
