// The plug-ins' URIs, as manifest.ttl and vantrell.ttl name them.
#pragma once

namespace lv2plugin {

constexpr char kMonoUri[] = "urn:vantrell:lv2:mono";
constexpr char kStereoUri[] = "urn:vantrell:lv2:stereo";

}  // namespace lv2plugin
