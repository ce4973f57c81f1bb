// Directions in the frame the rasteriser and the shading work in: in perspective and strip
// mode the host's eye frame, in a parallel view model coordinates.
#pragma once
#include "RenderJobRecord.h"

inline bool EyeSpaceJob(const JobSetup& job) { return job.request.stripMode || job.perspective; }

// A model direction turned into the eye frame: the point eye + n through ModelToEye, less the
// eye's own image (which is the origin when the host's eye frame is centred at the eye).
// Unchanged in a parallel view.
inline void ToEyeFrame(const JobSetup& job, Point3D& n) {
    if (!EyeSpaceJob(job)) return;
    auto modelToEye = HostFunction<kModelToEye>(*job.host);
    if (!modelToEye) return;
    Point3D p{n.x + job.eye.x, n.y + job.eye.y, n.z + job.eye.z};
    modelToEye(&job.view, &p.x, &p.y, &p.z);
    n = Point3D{p.x - job.eyeImage.x, p.y - job.eyeImage.y, p.z - job.eyeImage.z};
}

// The inverse of ToEyeFrame: an eye-frame direction back in model coordinates.
inline void ToModelFrame(const JobSetup& job, Point3D& n) {
    if (!EyeSpaceJob(job)) return;
    auto eyeToModel = HostFunction<kEyeToModel>(*job.host);
    if (!eyeToModel) return;
    Point3D p{n.x + job.eyeImage.x, n.y + job.eyeImage.y, n.z + job.eyeImage.z};
    eyeToModel(&job.view, &p.x, &p.y, &p.z);
    n = Point3D{p.x - job.eye.x, p.y - job.eye.y, p.z - job.eye.z};
}
