#pragma once

#include <string>

namespace bench {

// "N CPUs, <model>, <kernel name> <release>": the machine the figures came from.
std::string DescribeMachine();

// The file system type that holds `path`, by name where it is a common one.
std::string DescribeFileSystem(const std::string& path);

// ru_maxrss of a child of this process that ends right after fork: the memory it inherits before
// exec, below which no child's peak can be told apart.
long MeasureBareForkRss();

// The first executable of `name` in /usr/bin or /bin, or "".
std::string FindTool(const std::string& name);

}  // namespace bench
