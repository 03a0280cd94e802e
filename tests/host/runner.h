// runner.h — runs the real build/bin/zeplo for the whole-program tests:
// its own temporary profile, the test libraries on LIBPATH, message boxes
// on stderr; waits for conditions with generous deadlines.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "support/tempdir.h"
#include "support/waitfor.h"

namespace hosttest {

using zpmtest::ReadFile;
using zpmtest::TempDir;
using zpmtest::WaitFor;
using zpmtest::WriteFile;

// The profile's text form: [APP] sections of KEY=hexbytes lines.
class Profile {
public:
    void set(const std::string& key, const std::vector<unsigned char>& bytes) { keys_[key] = bytes; }
    void setModules(const std::vector<std::string>& names, int selected);  // NUMDLLS, ZEPLODLLS, SELECTEDDLL
    std::string text() const;
    // Reads one section (the host's unless told) of a profile file; false
    // when absent.
    static bool Read(const std::string& path, std::map<std::string, std::vector<unsigned char>>* keys,
                     const std::string& app = "ZEPLO");

private:
    std::map<std::string, std::vector<unsigned char>> keys_;
};

std::vector<unsigned char> Le16(unsigned v);
std::vector<unsigned char> Le32(unsigned v);
// A record of 64-byte slots.
std::vector<unsigned char> SlotRecord(const std::vector<std::string>& names);

struct Exit {
    bool exited = false;  // false: killed by a signal or never ended
    int code = -1;
    int signal = 0;
};

class Zeplo {
public:
    // env entries override the test's environment; "NAME=" with nothing
    // after the "=" removes NAME.
    // stdoutPath: where standard output goes ("" = /dev/null); program:
    // another program to run the same way ("" = zeplo; searched in PATH).
    Zeplo(const std::vector<std::string>& args, const std::map<std::string, std::string>& env,
          const std::string& stderrPath, const std::string& stdoutPath = "", const std::string& program = "");
    ~Zeplo();  // kills a program still running
    Zeplo(const Zeplo&) = delete;
    Zeplo& operator=(const Zeplo&) = delete;

    Exit wait(std::chrono::seconds deadline = std::chrono::seconds(60));
    void signal(int sig);
    bool running();
    pid_t pid() const { return pid_; }
    std::string err() const { return ReadFile(stderrPath_); }

private:
    pid_t pid_ = -1;
    std::string stderrPath_;
    Exit exit_;
    bool reaped_ = false;
};

std::string ZeploPath();
// True when "\SEM\INPUT.SEM" could be created now (it is closed again).
bool InputSemaphoreIsFree();
// Test names from a case's description: every other character becomes '_'.
std::string NameOf(std::string n);
// The lines of a text, without their newlines.
std::vector<std::string> Lines(const std::string& text);
// How many times `what` occurs in `text`.
int Count(const std::string& text, const std::string& what);
// How many message box lines on stderr carry `caption` and, unless it is
// empty, exactly the text `body`.
int CountBoxes(const std::string& err, const std::string& caption, const std::string& body = "");

}  // namespace hosttest
