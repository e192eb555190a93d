// korvathane-content: builds the package archive from the content sources, and shows what an
// archive holds as the game sees it.

#include "Engine/render/OvPostProcess.h"
#include "Engine/render/OvVelocityRenderer.h"
#include "tools/ContentBuilder.h"
#include "tools/SampleMovies.h"
#include "tools/MapWriter.h"

#include <cstring>
#include <filesystem>
#include <system_error>
#include <iostream>

namespace {

int Usage()
{
    std::cerr << "usage: korvathane-content build <content folder> <archive>\n"
                 "       korvathane-content list <archive>\n"
                 "       korvathane-content unpack <archive> <folder>\n"
                 "       korvathane-content movies <folder>\n"
                 "       korvathane-content maps <content folder> <maps folder>\n";
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "build") == 0) {
        ContentBuilder builder;
        // Content that ships shaders is the game's: a missing post-processing shader would be
        // replaced by the default shader there. (Partial sets such as the fuzz seeds have none.)
        std::error_code error;
        if (std::filesystem::is_directory(std::filesystem::path(argv[2]) / "Shaders", error))
            for (int32_t i = 0; i < OvPostProcess::kShaderCount; ++i)
                builder.Require(OvPostProcess::kShaderNames[i]);
        if (std::filesystem::is_directory(std::filesystem::path(argv[2]) / "Shaders", error))
            builder.Require(OvVelocityRenderer::kShaderName);
        return builder.Build(argv[2], argv[3], std::cerr) ? 0 : 1;
    }
    if (argc == 3 && std::strcmp(argv[1], "list") == 0)
        return ListArchive(argv[2], std::cout, std::cerr) ? 0 : 1;
    if (argc == 4 && std::strcmp(argv[1], "unpack") == 0)
        return UnpackArchive(argv[2], argv[3], std::cerr) ? 0 : 1;
    if (argc == 3 && std::strcmp(argv[1], "movies") == 0)
        return WriteSampleMovies(argv[2], std::cerr) ? 0 : 1;
    if (argc == 4 && std::strcmp(argv[1], "maps") == 0)
        return WriteMaps(argv[2], argv[3], std::cerr) ? 0 : 1;
    return Usage();
}
