#pragma once
// Where the photo editor's picture comes from; Retake goes back there.
enum PhotoSourceType {
    PhotoSourceCamera = 1,
    PhotoSourceAlbum = 2,
};
