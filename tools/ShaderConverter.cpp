#include "tools/ContentBuilder.h"

#include <cstring>
#include <fstream>
#include <iterator>

#include "Engine/render/OvShader.h"
#include "platform/gpu/Device.h"

namespace
{

// An effect source becomes the shader record: its size, then its text. The text is parsed as the
// engine will see it (the shared block in front), so a malformed effect fails the build with its line.
bool ConvertEffect(const ContentSource& source, std::vector<uint8_t>& bytes, std::string& error)
{
    std::ifstream in(source.path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (text.empty())
        return error = "cannot be read", false;
    static const std::unique_ptr<platform::gpu::Device> parser =
        platform::gpu::CreateRecordingDevice(std::make_shared<platform::gpu::Recording>(), {});
    std::string parseError;
    const platform::gpu::EffectHandle effect =
        parser->CreateEffect(std::string("@common\n") + OvSharedBlockDeclaration() + text, &parseError);
    if (!effect)
        return error = "not an effect: " + parseError, false;
    parser->DestroyEffect(effect);
    const int32_t size = int32_t(text.size());
    bytes.resize(4 + text.size());
    std::memcpy(bytes.data(), &size, 4);
    std::memcpy(bytes.data() + 4, text.data(), text.size());
    return true;
}

}  // namespace

void RegisterShaderConverter(ContentBuilder& builder) { builder.Register({"fx", ResourceType::Shader, ConvertEffect}); }
