// A cylindrical panorama as the viewer's equirectangular texture. The tour's images are
// cylinders: columns linear in plan angle (W columns for the full turn), rows linear in the
// tangent of the elevation (row y, from the top, looks at tan e = (H / 2 - y) 2 pi / W), so they
// reach atan(pi H / W) above and below the horizon. The viewer wants rows linear in the
// elevation, so each row of the texture is resampled from the image row that looks at its
// elevation; the texture is the middle band of a full sphere W wide and W / 2 high
// (the library's crop data), and the rows above and below the band stay empty. A sphere tour's
// images are equirectangular already (sphereTexture) and go to the library as they are.

// Elevation (radians) that image row position y (0 at the top edge) looks at.
export function elevationOfRow(y, width, height) {
  return Math.atan(((height / 2 - y) * 2 * Math.PI) / width);
}

// Elevation (radians) that row position y of a sphere's equirectangular image looks at.
export function elevationOfSphereRow(y, height) {
  return (0.5 - y / height) * Math.PI;
}

// Plan angle (degrees, counter-clockwise from the model's x axis) of image column position x:
// the middle looks along x and columns run clockwise.
export function planAngleOfColumn(x, width) {
  return 180 - (360 * x) / width;
}

// The library's yaw (radians, clockwise) of a plan angle, and back.
export function yawOfPlanAngle(degrees) {
  return (-degrees * Math.PI) / 180;
}
export function planAngleOfYaw(yaw) {
  let a = (-yaw * 180) / Math.PI;
  a = ((((a + 180) % 360) + 360) % 360) - 180;
  return a;
}

// The equirectangular band of `image` (a loaded cylinder image) as a canvas, with its crop data.
export function cylinderToEquirectangular(image) {
  const W = image.naturalWidth, H = image.naturalHeight;
  const fullWidth = W, fullHeight = Math.round(W / 2);
  const topLimit = elevationOfRow(0, W, H);
  const croppedY = Math.ceil(fullHeight / 2 - (topLimit * fullHeight) / Math.PI);
  const rows = fullHeight - 2 * croppedY;
  const canvas = document.createElement("canvas");
  canvas.width = W;
  canvas.height = rows;
  const context = canvas.getContext("2d");
  context.imageSmoothingEnabled = false;
  for (let i = 0; i < rows; ++i) {
    const elevation = ((fullHeight / 2 - (croppedY + i + 0.5)) * Math.PI) / fullHeight;
    const y = H / 2 - (Math.tan(elevation) * W) / (2 * Math.PI);
    const row = Math.min(H - 1, Math.max(0, Math.floor(y)));
    context.drawImage(image, 0, row, W, 1, 0, i, W, 1);
  }
  const panoData = { isEquirectangular: true, fullWidth, fullHeight, croppedWidth: W, croppedHeight: rows,
                     croppedX: 0, croppedY };
  return { canvas, panoData };
}

// A sphere's equirectangular image (W x W / 2, the whole sphere) as the library's texture.
export function sphereTexture(image) {
  const W = image.naturalWidth, H = image.naturalHeight;
  return { isEquirectangular: true, fullWidth: W, fullHeight: H, croppedWidth: W, croppedHeight: H,
           croppedX: 0, croppedY: 0 };
}
