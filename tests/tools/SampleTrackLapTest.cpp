// A scripted craft flies one lap of each sample race track with physics and no window: the tube
// the builder sweeps from the track source, a craft of medium speed steered towards the path
// nodes ahead (the first lane through a fork, over the jump), never leaving the tube.

#include "Engine/world/OvPathNode.h"
#include "tests/game/race/TuberTestSupport.h"
#include "tools/MapWriter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace {

std::filesystem::path SourceDir()
{
    const char* dir = std::getenv("KORV_SOURCE_DIR");
    return dir && *dir ? dir : KORV_BUILD_SOURCE_DIR;
}

// The builder's tube as a static triangle mesh.
std::unique_ptr<StaticTriangles> BuiltTube(const OvMeshData& tube)
{
    std::vector<OvPhysicsVertex> vertices;
    for (const OvMeshVertex& v : tube.vertices)
    {
        OvPhysicsVertex vertex{};
        std::copy(v.position, v.position + 3, vertex.position);
        vertices.push_back(vertex);
    }
    return std::make_unique<StaticTriangles>("BuiltTube", std::move(vertices),
                                             std::vector<uint32_t>(tube.indices.begin(), tube.indices.end()));
}

// The nodes in the order a craft meets them taking every fork's first lane.
std::vector<PlannedNode> Route(const MapSource& source)
{
    std::vector<PlannedNode> route;
    int32_t skipFrom = 0, skipTo = 0;
    for (const PlannedNode& node : PlanPathNodes(source))
    {
        if (node.linkKind == PathLinkKind::kFork)
            skipFrom = node.branchIdB;
        if (node.linkKind == PathLinkKind::kJoin)
            skipTo = node.pathId;
        if (skipFrom > 0 && node.pathId >= skipFrom && (skipTo == 0 || node.pathId < skipTo))
            continue;
        if (node.linkKind == PathLinkKind::kJoin)
            skipFrom = skipTo = 0;
        route.push_back(node);
    }
    return route;
}

class SampleTrackLapTest : public TuberWorldFixture, public ::testing::WithParamInterface<const char*>
{
};

}  // namespace

TEST_P(SampleTrackLapTest, ScriptedCraftFliesALapInsideTheTube)
{
    const std::filesystem::path path = SourceDir() / "content/Maps/Tracks" / (std::string(GetParam()) + ".track");
    std::ifstream in(path);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    MapSource source;
    std::string error;
    ASSERT_TRUE(ParseMapSource(text, source, error)) << error;
    OvMeshData tube;
    ASSERT_TRUE(BuildTubeMesh(source, tube, error)) << error;

    // A medium craft of the catalogue's range (185 to 200): the laps are made for 60 to 120 s.
    constexpr float kSpeed = 192.0f;
    const char* ship = "[List]\nNames=Hawk\n[Common]\nSpeed1=192\nSpeed10=192\nAcceleration1=80\nAcceleration10=80\n"
                       "HP1=700\nHP10=700\nTurboAmount1=15\nTurboAmount10=15\n[Hawk]\nUnlockID=0\n";
    OvConfig::LoadText(OvString("tubers"), ship, static_cast<int32_t>(std::strlen(ship)));
    gShipCatalogue.Load();
    map = std::make_unique<CMap>();
    map->AddActor(BuiltTube(tube).release());
    auto* start = new CStartLocation;
    start->startIndex = 1;
    const std::vector<PlannedNode> route = Route(source);
    OvMatrix startFrame = route[0].frame;
    startFrame.SetTranslation(startFrame.Translation() + (route[1].frame.Translation() - startFrame.Translation()) * 0.5f);
    start->SetLocalMatrix(startFrame);
    map->AddActor(start);
    CTuber* craft = SpawnPlayer();
    ASSERT_NE(craft, nullptr);

    CInputMessage& input = CInputMessage::Global();
    input.moveForward = 1;
    input.aiSteering = 1;
    size_t target = 1, passed = 0;
    float seconds = 0.0f, worst = 0.0f, lapT = 0.0f;
    const float limit = 400.0f;
    while (passed < route.size() && seconds < limit)
    {
        const OvVector3 position = craft->GetWorldPosition();
        // A node is passed once the craft is beyond its plane; aim two nodes on.
        const PlannedNode& next = route[target % route.size()];
        if (OvDot(position - next.frame.Translation(), next.frame.Row(2)) > 0.0f)
        {
            ++target;
            ++passed;
            continue;
        }
        const PlannedNode& aim = route[(target + 1) % route.size()];
        const OvVector3 wanted = OvNormalize(aim.frame.Translation() - position);
        // Turn the nose towards the aim and the roof towards the node's up.
        const OvVector3 turn = OvCross(craft->ForwardAxis(), wanted) * 6.0f + OvCross(craft->UpAxis(), next.frame.Row(1)) * 3.0f;
        input.aiAngularVelocity[0] = turn.x, input.aiAngularVelocity[1] = turn.y, input.aiAngularVelocity[2] = turn.z;
        Frame();
        seconds += kFrame;

        // Inside the tube: nearer the centre line than the tube's radius there, the centre line's
        // nearest point sought a little behind and ahead of the last one.
        float nearest = 1e9f, nearestT = lapT;
        for (int i = -10; i <= 40; ++i)
        {
            const float t = std::fmod(lapT + float(i) * 0.0005f + 1.0f, 1.0f);
            const float d = OvDistance(position, CentreLinePoint(source, t));
            if (d < nearest)
                nearest = d, nearestT = t;
        }
        lapT = nearestT;
        worst = std::max(worst, nearest / TubeRadiusAt(source, lapT));
        ASSERT_LT(nearest, TubeRadiusAt(source, lapT)) << "left the tube after " << seconds << " s at lap fraction " << lapT;
    }
    EXPECT_EQ(passed, route.size()) << "the lap was not finished in " << limit << " s";
    EXPECT_GT(seconds, 60.0f) << "a lap at " << kSpeed;
    EXPECT_LT(seconds, 120.0f) << "a lap at " << kSpeed;
    RecordProperty("lapSeconds", std::to_string(seconds));
    std::printf("%s: a lap in %.1f s, at most %.2f of the radius from the centre line\n", GetParam(), seconds, worst);
}

INSTANTIATE_TEST_SUITE_P(SampleMaps, SampleTrackLapTest, ::testing::Values("Nano Factory (day)", "Corkscrew", "Serpent"));
