#pragma once

// The light-map record at the end of every actor record. Actors keep no light map yet: the
// record is read past, texture included, and written as "no texture".

class OvFileStream;
class OvRecordInput;

// False when the record runs past the end of the stream or holds an impossible size.
bool SkipLightMapRecord(OvRecordInput& in);
void WriteEmptyLightMapRecord(OvFileStream& stream);

// A texture in the engine's container form, every layout and version 0 to 4.
bool SkipTextureContainer(OvRecordInput& in);
