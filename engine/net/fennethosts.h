// Built-in defaults of the settings that name the game's web services. They are placeholders
// in a reserved domain that never resolves: a build that wants online services sets real hosts.
#pragma once

// [servers] highscore: the leader boards (each try goes to "try%i.srv%i." + this name).
#define FEN_DEFAULT_HIGHSCORE_SERVER "scores.example.invalid"
// [servers] imagegrid.
#define FEN_DEFAULT_IMAGEGRID_SERVER "images.example.invalid"
// EMAIL_SERVER: the e-mail capture service.
#define FEN_DEFAULT_EMAIL_SERVER "mail.example.invalid"
// The tell-a-friend service.
#define FEN_DEFAULT_TELLAFRIEND_SERVER "friends.example.invalid"
// The page the connection check tries before opening a web link.
#define FEN_DEFAULT_CHECK_URL "https://www.example.invalid/"
