// A chess engine run as a child process, spoken to line by line through pipes. Used by the match tool
// and by the tests that drive `velmarik --uci`.
#pragma once

#include <string>
#include <vector>

namespace velmarik {

class EngineProcess {
  public:
    // argv[0] is looked up on PATH. Throws nothing: Running() tells whether the start worked.
    explicit EngineProcess(const std::vector<std::string>& argv);
    ~EngineProcess();
    EngineProcess(const EngineProcess&) = delete;
    EngineProcess& operator=(const EngineProcess&) = delete;

    bool Running() const { return Pid > 0; }
    bool Send(const std::string& line);
    // Reads one line (without the newline); false on end of file or when timeoutMs passes first.
    bool ReadLine(std::string& line, int timeoutMs);
    // Reads lines until one starts with prefix; the matching line is returned in line.
    bool WaitFor(const std::string& prefix, std::string& line, int timeoutMs);
    // Closes the engine's input, waits up to timeoutMs for it to end, then kills it; returns its exit status
    // (-1 when it had to be killed).
    int Finish(int timeoutMs);

  private:
    int Pid = -1;
    int ToChild = -1;
    int FromChild = -1;
    std::string Buffer;
    bool Eof = false;
};

}  // namespace velmarik
