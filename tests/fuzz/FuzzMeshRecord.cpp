// The mesh record reader, every version. A mesh it accepts must be consistent (indices within the
// vertices, subsets within the faces), and must write and read back with the same counts.

#include "Engine/foundation/OvFileStream.h"
#include "Engine/render/OvMeshData.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::QuietTraces();
    OvMeshData mesh;
    {
        OvFileStream stream;
        if (!fuzz::OpenInput(stream, data, size))
            return 0;
        if (!ReadMeshRecord(stream, OvString("fuzz"), mesh)) {
            fuzz::Check(mesh.vertices.empty() && mesh.indices.empty() && mesh.subsetCount == 0, "a refused mesh was not cleared");
            return 0;
        }
    }
    fuzz::Check(MeshDataIsConsistent(mesh), "an accepted mesh is inconsistent");

    bool written = false;
    OvFileStream in;
    fuzz::WriteAndReopen([&](OvFileStream& out) { written = WriteMeshRecord(out, mesh); }, in);
    if (written) {
        OvMeshData again;
        fuzz::Check(ReadMeshRecord(in, OvString("fuzz"), again), "a written mesh cannot be read back");
        fuzz::Check(again.VertexCount() == mesh.VertexCount() && again.FaceCount() == mesh.FaceCount() &&
                        again.subsetCount == mesh.subsetCount,
                    "a written mesh reads back changed");
    }
    return 0;
}
