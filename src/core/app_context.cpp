/*
 * Joins the working directory and a file name, adding one separator unless the directory already
 * ends in one.
 */
#include "core/app_context.h"

namespace kestrova {

std::string DataFilePath(const AppContext& context, const std::string& fileName) {
    std::string path = context.workingDirectory;
#ifdef _WIN32
    if (path.empty() || (path.back() != '\\' && path.back() != '/')) path += '\\';
#else
    if (path.empty() || path.back() != '/') path += '/';
#endif
    return path + fileName;
}

}  // namespace kestrova
