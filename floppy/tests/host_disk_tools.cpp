/*
 * Runs host programs for the disk tests and brings image files into a form that can be compared.
 * Shell does the running, and PellowDisk and FileSystemProblems build their command lines with
 * Quoted and judge the output and status it returns. A failed decode or Pellow run is recorded as
 * a test failure, yet the function still returns, so the caller goes on with whatever it got.
 */
#include "floppy/tests/host_disk_tools.h"

#include <cstdio>
#include <fstream>

#include <gtest/gtest.h>

#include "floppy/msa_codec.h"
#include "host_files/tests/temp_tree.h"

std::string Shell(const std::string& command, int& status) {
    std::string output;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) {
        status = -1;
        return output;
    }
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
    // This is the wait status as pclose gives it, so an exit code of 1 appears as 256 on Linux;
    // zero still means success. A pipe that could not be opened gives -1.
    status = pclose(pipe);
    return output;
}

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

void WriteFile(const std::filesystem::path& path, const Bytes& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

Bytes Sectors(const std::string& path) {
    const Bytes file = ReadBytes(path);
    if (path.size() < 4 || path.substr(path.size() - 4) != ".msa") return file;
    DiskImage image;
    std::string message;
    EXPECT_TRUE(DecodeMsa(file.data(), file.size(), image, message)) << path << ": " << message;
    // The decoded buffer may be longer than the disk; cut to the image's size, it compares equal
    // to the bytes of an ST file.
    image.data.resize(static_cast<size_t>(image.size));
    return image.data;
}

std::string PellowDisk(const std::string& pellow, const std::filesystem::path& folder) {
    int status = 0;
    const std::string output = Shell(Quoted(pellow) + " " + Quoted(folder.string()), status);
    EXPECT_EQ(status, 0) << output;
    return folder.string() + ".msa";
}

std::string FileSystemProblems(const std::string& image) {
    int status = 0;
    const std::string report = Shell("fsck.fat -n " + Quoted(image), status);
    std::string problems;
    bool labelRemark = false;
    size_t start = 0;
    for (size_t end; (end = report.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = report.substr(start, end - start);
        const bool label = line.rfind("Volume label 'VORLANE' stored in root directory and label '' stored", 0) == 0 ||
                           line.find("Auto-copying volume label") != std::string::npos;
        labelRemark = labelRemark || label;
        const bool known = label || line.empty() || line.rfind("fsck.fat ", 0) == 0 ||
                           line.rfind("Leaving filesystem unchanged", 0) == 0 || line.rfind(image + ":", 0) == 0;
        if (!known) problems += line + "\n";
    }
    // A failing exit status counts as a problem of its own only when no line explains it, neither
    // a finding nor the label remark.
    if (problems.empty() && status != 0 && !labelRemark) problems = "exit status " + std::to_string(status) + "\n";
    return problems;
}
