#include "support/IsolatedHome.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <unistd.h>

namespace solvark::testing
{
namespace
{
    struct TemporaryHome
    {
        TemporaryHome()
        {
            std::string pattern = (std::filesystem::temp_directory_path() / "solvark-test-XXXXXX").string();
            if (mkdtemp (pattern.data()) == nullptr)
                throw std::runtime_error ("cannot create a temporary home");
            path = pattern;

            const auto sub = [this] (const char* name)
            {
                const auto p = std::filesystem::path (path) / name;
                std::filesystem::create_directories (p);
                return p.string();
            };
            setenv ("HOME", path.c_str(), 1);
            setenv ("XDG_CONFIG_HOME", sub (".config").c_str(), 1);
            setenv ("XDG_DATA_HOME", sub (".local/share").c_str(), 1);
            setenv ("XDG_STATE_HOME", sub (".local/state").c_str(), 1);
            setenv ("XDG_CACHE_HOME", sub (".cache").c_str(), 1);
            setenv ("XDG_RUNTIME_DIR", sub ("run").c_str(), 1);
        }

        ~TemporaryHome()
        {
            std::error_code ignored;
            std::filesystem::remove_all (path, ignored);
        }

        std::string path;
    };
} // namespace

const std::string& isolateHome()
{
    static TemporaryHome home;
    return home.path;
}
} // namespace solvark::testing
